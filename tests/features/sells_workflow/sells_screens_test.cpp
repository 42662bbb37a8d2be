// The paged sells and drafts, the sells screen, its filter dialog and the
// drafts screen.

#include "sells_screens_fixture.h"

#include "core/theme/contrast.h"
#include "features/sells_workflow/models/sale_list_row.h"
#include "features/sells_workflow/views/status_badge.h"

namespace {

// A filter counts as active when it narrows the list. withSearch trims the ends and keeps inner
// blanks, so " INV 7 " becomes "INV 7", while a search of blanks alone becomes no search at all.
TEST(SellFilterTest, ActiveWhenAnyConditionIsSet)
{
    SellFilter onlyBlankSearch;
    // The optional holds a value here, but a blank one: isActive has to look at the text and not
    // just at whether the field is set.
    onlyBlankSearch.searchTerm = QString();
    SellFilter dated;
    dated.startDate = QStringLiteral("2026-01-01");
    SellFilter unsyncedOnly;
    unsyncedOnly.showOnlyUnsynced = true;
    EXPECT_FALSE(SellFilter().isActive());
    EXPECT_FALSE(onlyBlankSearch.isActive());
    EXPECT_FALSE(unsyncedOnly.isActive()); // it does not narrow the list
    EXPECT_TRUE(dated.isActive());
    EXPECT_EQ(SellFilter().withSearch(QStringLiteral("  ")).searchTerm, std::nullopt);
    EXPECT_EQ(SellFilter().withSearch(QStringLiteral(" INV 7 ")).searchTerm, QStringLiteral("INV 7"));
}

// The payment chips of the sales list and the status badges read in both
// looks: "Paid" included, whose green was chosen for the light one.
TEST(SaleStatusContrast, ChipsAndBadgesReadInLightAndDark)
{
    QWidget place;
    const S& s = S::of(&place);
    for (bool dark : {false, true}) {
        const QPalette palette = AppTheme::palette(dark);
        for (const char* status : {"paid", "partial", "due", "overdue"}) {
            const SellsScreenDesktop::Chip chip = SellsScreenDesktop::paymentChipOf(QString::fromLatin1(status), s);
            const QColor text = SellsScreenDesktop::chipTextColour(chip, palette);
            // Chip text has no fill of its own to be judged against, so it is measured on both
            // surfaces, the card and the page, in each look. 4.5 is the contrast WCAG asks of
            // normal text at level AA.
            for (const QColor& back : {AppTheme::colors(dark).card, AppTheme::colors(dark).page})
                EXPECT_GE(contrastRatio(text, back), 4.5) << status << (dark ? " dark " : " light ") << qPrintable(text.name());
        }
    }
    for (const char* status : {"paid", "partial", "due", "overdue"}) {
        const BadgeLook look = paymentStatusBadge(QString::fromLatin1(status));
        // A badge brings its own background, so white is measured against the badge's fill and no
        // palette comes into it.
        const StatusBadge badge(look.text, look.color);
        EXPECT_GE(contrastRatio(QColor(Qt::white), badge.fill()), 4.5) << status << " " << qPrintable(badge.fill().name());
    }
}

TEST(PaginatedSellsNotifierTest, PagingFactsFromTheAnswer)
{
    struct Case {
        const char* name;
        int items;
        QJsonObject meta;
        int total, lastPage, currentPage;
        bool hasMore;
    };
    // The last page is the total divided by 25 rows a page, rounded up: 60 gives 3, 26 gives 2 and
    // 25 gives 1. An empty list still has a last page of 1, not 0. Facts present in the meta are
    // taken as they are, so 80 rows with last_page 4 stay at 4.
    const Case cases[] = {
        {"no meta: the page's own count", 7, {}, 7, 1, 1, false},
        {"a total without last page", 25, {{"total", 60}}, 60, 3, 1, true},
        {"26 make two pages", 25, {{"total", 26}}, 26, 2, 1, true},
        {"25 make one", 25, {{"total", 25}}, 25, 1, 1, false},
        {"nothing at all", 0, {{"total", 0}}, 0, 1, 1, false},
        {"the server's own facts", 25, {{"total", 80}, {"last_page", 4}, {"current_page", 1}}, 80, 4, 1, true},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that its load is call 0. Declared before the notifier and thus
        // destroyed after it, because the notifier's source points back to this object.
        FakePages pages;
        PaginatedSellsNotifier n(pages.sellsSource());
        n.fetchInitial(SellFilter());
        // fetchInitial reaches the source before it returns, so the call is there without running
        // the event loop. The assertion also guards answer(0), which needs that entry.
        ASSERT_EQ(pages.calls.size(), 1) << c.name;
        EXPECT_TRUE(n.state().isLoading);
        pages.answer(0, pageOf(items(1, c.items), c.meta));
        EXPECT_FALSE(n.state().isLoading) << c.name;
        EXPECT_EQ(n.state().totalItems, c.total) << c.name;
        EXPECT_EQ(n.state().lastPage, c.lastPage) << c.name;
        EXPECT_EQ(n.state().currentPage, c.currentPage) << c.name;
        EXPECT_EQ(n.state().hasMore, c.hasMore) << c.name;
        EXPECT_EQ(n.state().sells.size(), c.items) << c.name;
    }
}

TEST(PaginatedSellsNotifierTest, MorePagesAppendAndKeepStatuses)
{
    FakePages pages;
    PaginatedSellsNotifier n(pages.sellsSource());
    SellFilter filter;
    filter.searchTerm = QStringLiteral("INV");
    filter.locationId = 2;
    n.fetchInitial(filter);
    EXPECT_EQ(pages.calls.at(0)->query.searchTerm, QStringLiteral("INV"));
    EXPECT_EQ(pages.calls.at(0)->query.locationId, 2);
    // The filter names no status; the notifier asks for final sales by itself.
    EXPECT_EQ(pages.calls.at(0)->query.status, QStringLiteral("final"));
    // The sign of the id decides the first sync status: -12, a sale without a server id yet,
    // starts idle, and 340 counts as synced.
    pages.answer(0, pageOf({item(-12), item(340)}, {{"total", 30}, {"last_page", 2}, {"current_page", 1}}));
    EXPECT_EQ(n.state().syncStatuses.value(-12), SyncStatus::idle);
    EXPECT_EQ(n.state().syncStatuses.value(340), SyncStatus::success);

    n.fetchMore();
    ASSERT_EQ(pages.calls.size(), 2);
    // The next page follows from the last answer: current_page 1 of last_page 2 leads to a request
    // for page 2.
    EXPECT_EQ(pages.calls.at(1)->query.page, 2);
    EXPECT_EQ(pages.calls.at(1)->query.searchTerm, QStringLiteral("INV")); // the list's own filter
    n.fetchMore(); // a load runs: nothing
    n.fetchInitial(filter); // the same filter while it runs: nothing
    EXPECT_EQ(pages.calls.size(), 2);
    pages.answer(1, pageOf({item(341)}, {{"total", 30}, {"last_page", 2}, {"current_page", 2}}));
    EXPECT_EQ(n.state().sells.size(), 3);
    EXPECT_FALSE(n.state().hasMore);
    EXPECT_EQ(n.state().syncStatuses.size(), 3); // earlier pages' statuses stay
    n.fetchMore(); // no more pages: nothing
    EXPECT_EQ(pages.calls.size(), 2);

    // A new first page replaces the statuses.
    n.fetchInitial(SellFilter());
    // The rows go as soon as the new first page is requested, before its answer arrives.
    EXPECT_TRUE(n.state().sells.isEmpty());
    pages.answer(2, pageOf({item(500)}));
    EXPECT_EQ(n.state().syncStatuses.keys(), QList<qint64>{500});
}

// A server that does not page sends the rows on show again for page 2 (as
// page 1, or passed off as page 2 of many): they are not listed twice, and
// the list asks for no further page.
TEST(PaginatedSellsNotifierTest, APageThatRepeatsTheRowsOnShowEndsTheList)
{
    // Going by the meta alone, both answers leave hundreds of pages to fetch, since 1 and 2 are
    // far below 1000. It is the repeated ids 1 to 25 that must end the list.
    const QJsonObject metas[] = {{{"total", 100000}, {"last_page", 1000}, {"current_page", 1}},
                                 {{"total", 100000}, {"last_page", 1000}, {"current_page", 2}}};
    for (const QJsonObject& second : metas) {
        FakePages pages;
        PaginatedSellsNotifier n(pages.sellsSource());
        n.fetchInitial(SellFilter());
        pages.answer(0, pageOf(items(1, 25), {{"total", 100000}, {"last_page", 1000}, {"current_page", 1}}));
        ASSERT_TRUE(n.state().hasMore);
        n.fetchMore();
        pages.answer(1, pageOf(items(1, 25), second));
        EXPECT_EQ(n.state().sells.size(), 25);
        EXPECT_FALSE(n.state().hasMore);
        // With hasMore false this makes no request, so the count stays at the two calls already
        // answered.
        n.fetchMore();
        EXPECT_EQ(pages.calls.size(), 2) << "no page after the repeat";
    }
}

TEST(PaginatedSellsNotifierTest, FailuresKeepWhatIsShown)
{
    FakePages pages;
    PaginatedSellsNotifier n(pages.sellsSource());
    n.fetchInitial(SellFilter());
    // 50 rows at 25 a page make two pages; without a second one fetchMore would not call the
    // source and there would be no call 1 to fail.
    pages.answer(0, pageOf(items(1, 25), {{"total", 50}}));
    n.fetchMore();
    pages.fail(1, QStringLiteral("offline and no copy"));
    EXPECT_EQ(n.state().sells.size(), 25);
    EXPECT_EQ(n.state().error, QStringLiteral("offline and no copy"));
    EXPECT_TRUE(n.state().stackTrace.has_value());
    // Dropping hasMore keeps a list that loads on scrolling from asking for the failed page over
    // and over.
    EXPECT_FALSE(n.state().hasMore);
    EXPECT_FALSE(n.state().isLoading);
    n.fetchMore();
    EXPECT_EQ(pages.calls.size(), 2); // stopped until the next first page

    // Page facts that are not whole numbers fail the page with a clear message.
    n.fetchInitial(SellFilter());
    // This is call 2, since the refused fetchMore above recorded none. The total is text where a
    // number belongs, and the message has to name that field.
    pages.answer(2, pageOf(items(1, 3), {{"total", "many"}}));
    ASSERT_TRUE(n.state().error.has_value());
    EXPECT_TRUE(n.state().error->contains("total"));
}

// Call 0 belongs to "alpha" and call 1 to "beta", and they are answered in reverse. If an answer
// were applied merely because it came last, row A would replace row B while the filter still said
// "beta".
TEST(PaginatedSellsNotifierTest, ANewerFilterWinsOverAnOlderAnswer)
{
    FakePages pages;
    PaginatedSellsNotifier n(pages.sellsSource());
    SellFilter a, b;
    a.searchTerm = QStringLiteral("alpha");
    b.searchTerm = QStringLiteral("beta");
    n.fetchInitial(a);
    n.fetchInitial(b); // a different filter starts at once
    ASSERT_EQ(pages.calls.size(), 2);
    EXPECT_EQ(n.state().currentFilter, b);
    pages.answer(1, pageOf({item(2, "B")}));
    pages.answer(0, pageOf({item(1, "A")})); // the late answer for "alpha"
    ASSERT_EQ(n.state().sells.size(), 1);
    EXPECT_EQ(n.state().sells.at(0).invoiceNo, QStringLiteral("B"));
    EXPECT_EQ(n.state().currentFilter, b);
}

TEST(PaginatedDraftsNotifierTest, PagesWithoutFiltersOrStatuses)
{
    FakePages pages;
    PaginatedDraftsNotifier n(DraftListType::quotations, pages.draftsSource());
    n.fetchInitial(DraftFilter());
    pages.answer(0, pageOf(items(1, 7)));
    // Unlike the sells list, which takes the page's own row count as the total when the meta is
    // empty, the drafts list leaves it at 0 although 7 rows arrived.
    EXPECT_EQ(n.state().totalItems, 0); // no meta: no total
    EXPECT_EQ(n.state().lastPage, 1);
    EXPECT_FALSE(n.state().hasMore);

    // Same filter as before, but no load is running any more, so it starts page 1 again as call 1.
    n.fetchInitial(DraftFilter());
    pages.answer(1, pageOf(items(1, 25), {{"total", 40}, {"last_page", 2}, {"current_page", 1}}));
    n.fetchMore();
    ASSERT_EQ(pages.calls.size(), 3);
    EXPECT_EQ(pages.calls.at(2)->query.page, 2);
    // Ids 26 to 40 follow on from 1 to 25 without overlap, so 25 and 15 rows add up to the total
    // of 40.
    pages.answer(2, pageOf(items(26, 15), {{"total", 40}, {"last_page", 2}, {"current_page", 2}}));
    EXPECT_EQ(n.state().items.size(), 40);
    EXPECT_FALSE(n.state().hasMore);
    n.fetchMore();
    EXPECT_EQ(pages.calls.size(), 3);
}

TEST_F(SellsScreensTest, FilterDialogKeepsTheChosenCustomer)
{
    addCustomers({{41, QStringLiteral("Ada Brandt")}, {42, QStringLiteral("Ben Okafor")}});
    SellFilter input;
    input.contactId = QStringLiteral("42");
    input.searchTerm = QStringLiteral("INV");
    input.showOnlyUnsynced = true;
    input.startDate = QStringLiteral("2026-02-03 10:15:00");

    // Opened while the customer list is still loading: the customer stays chosen.
    {
        // Customers are read from the database asynchronously, so the box has no name to show yet.
        // The result must carry the id from the input filter and not depend on a match in the
        // list.
        SellsFilterDialogDesktop dialog(container(), input);
        EXPECT_TRUE(dialog.customers().isEmpty());
        EXPECT_EQ(dialog.result().contactId, QStringLiteral("42"));
        ASSERT_TRUE(waitUntil([&] { return !dialog.customers().isEmpty(); }));
        EXPECT_EQ(dialog.customerBox()->text(), "Ben Okafor");
        const SellFilter out = dialog.result();
        EXPECT_EQ(out.contactId, QStringLiteral("42"));
        EXPECT_EQ(out.searchTerm, QStringLiteral("INV"));
        // Set to true in the input, but the dialog does not pass it on: its result comes back with
        // the flag off.
        EXPECT_FALSE(out.showOnlyUnsynced);
        EXPECT_EQ(out.startDate, QStringLiteral("2026-02-03")); // rewritten without its time
    }
    // A customer the list does not hold (beyond its hundred) is kept by id.
    input.contactId = QStringLiteral("9001");
    SellsFilterDialogDesktop dialog(container(), input);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return !dialog.customers().isEmpty(); }));
    // The list is loaded and has no 9001, so the box shows the id in place of a name. Applying
    // must hand that id back unchanged, or opening the dialog would silently drop the condition.
    EXPECT_EQ(dialog.customerBox()->text(), "Unknown (9001)");
    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.answer().has_value());
    EXPECT_EQ(dialog.answer()->contactId, QStringLiteral("9001"));
}

TEST_F(SellsScreensTest, FilterDialogClearControlAndClearFilters)
{
    addCustomers({{41, QStringLiteral("Ada Brandt")}});
    // A location with a NULL name, for the "ID 7" label checked further down.
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("INSERT INTO business_locations (id, name) VALUES (7, NULL)")); });
    SellFilter input;
    input.locationId = 2;
    input.paymentStatus = QStringLiteral("due");
    input.searchTerm = QStringLiteral("keep me");
    SellsFilterDialogDesktop dialog(container(), input);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return !dialog.customers().isEmpty(); }));
    // Needs the wait above, as there is no entry 0 until the customers have arrived.
    dialog.chooseCustomer(dialog.customers().at(0));
    EXPECT_EQ(dialog.customerBox()->text(), "Ada Brandt");

    // Deleting the text by hand keeps the customer.
    dialog.customerBox()->setFocus();
    // Moves the cursor to the end without selecting anything, so that the backspaces take one
    // character each. "Ada Brandt" has ten characters, hence ten presses.
    dialog.customerBox()->end(false);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(dialog.customerBox(), Qt::Key_Backspace);
    EXPECT_TRUE(dialog.customerBox()->text().isEmpty());
    // The shown text and the chosen customer are kept apart: an emptied box alone does not change
    // the id in the result.
    EXPECT_EQ(dialog.result().contactId, QStringLiteral("41"));

    // The box's clear control removes it.
    dialog.chooseCustomer(dialog.customers().at(0));
    QToolButton* clearControl = nullptr;
    // QLineEdit offers no accessor for its clear button, which is an internal tool button, so it
    // is searched for among the children. Choosing the customer again has put text back, and the
    // button is hidden while the box is empty.
    for (QToolButton* b : dialog.customerBox()->findChildren<QToolButton*>())
        if (b->isVisible())
            clearControl = b;
    ASSERT_NE(clearControl, nullptr);
    QTest::mouseClick(clearControl, Qt::LeftButton);
    EXPECT_EQ(dialog.result().contactId, std::nullopt);

    // A location without a name reads "ID 7".
    ASSERT_TRUE(waitUntil([&] { return dialog.locationBox()->findData(qint64(7)) >= 0; }));
    EXPECT_EQ(dialog.locationBox()->itemText(dialog.locationBox()->findData(qint64(7))), "ID 7");

    // Clear Filters keeps only the search, and the dialog stays open.
    QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    SellFilter onlySearch;
    onlySearch.searchTerm = QStringLiteral("keep me");
    // Comparing whole filters shows that the location 2, the payment status "due" and the customer
    // are gone together, with the search left as it was.
    EXPECT_EQ(dialog.result(), onlySearch);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    // Cancelling leaves no answer at all, which a caller can tell apart from an applied filter
    // that happens to be empty.
    EXPECT_FALSE(dialog.answer().has_value());
}

TEST_F(SellsScreensTest, SellsScreenAccessFollowsTheProfile)
{
    useFakePages();
    struct Case {
        const char* name;
        QJsonObject profile;
        bool sees;
    };
    // Either viewing permission or the Admin role is enough by itself. Creating sales does not
    // include seeing the list, and a profile lacking the roles or permissions key counts as having
    // none.
    const Case cases[] = {
        {"direct sales only", QJsonObject{{"roles", QJsonArray{}}, {"permissions", QJsonArray{"direct_sell.access"}}}, true},
        {"sell.view", QJsonObject{{"permissions", QJsonArray{"sell.view"}}}, true},
        {"the Admin role", QJsonObject{{"roles", QJsonArray{"Admin"}}}, true},
        {"neither", QJsonObject{{"roles", QJsonArray{"Cashier"}}, {"permissions", QJsonArray{"sell.create"}}}, false},
        {"nothing at all", QJsonObject{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SellsScreenDesktop::canSee(c.profile), c.sees) << c.name;

    // Set before the screen is built, so the screen decides on its first content with this
    // profile.
    useProfile(QJsonObject{{"permissions", QJsonArray{"sell.create"}}});
    SellsScreenDesktop screen(container());
    screen.show();
    EXPECT_EQ(screen.contentKind(), "denied");
    EXPECT_FALSE(screen.searchBox()->isVisible());
}

TEST_F(SellsScreensTest, SellsScreenSearchesEmptiesAndPages)
{
    useFakePages();
    useProfile(QJsonObject{{"permissions", QJsonArray{"sell.view"}}});
    SellsScreenDesktop screen(container());
    screen.resize(1200, 600);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 1; }));
    pages_.answer(0, pageOf({}));
    EXPECT_EQ(screen.contentKind(), "empty");
    // An empty list without conditions says that nothing is recorded; the search further down
    // gives the same empty page a different text, because there a filter is active.
    EXPECT_EQ(screen.emptyText(), "No sales invoices have been recorded yet.");

    // A search with blanks around it, typed in pieces within the wait: one load.
    QElapsedTimer typing;
    typing.start();
    QTest::keyClicks(screen.searchBox(), QStringLiteral("  INV-"));
    EXPECT_TRUE(screen.searchPending());
    QTest::keyClicks(screen.searchBox(), QStringLiteral("7  "));
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 2; }));
    // Timed from before the first key. The 20 ms of slack allow for a timer that fires a little
    // early, as Qt's coarse timers may.
    EXPECT_GE(typing.elapsed(), SellsScreenDesktop::kSearchDelayMs - 20) << "the load waits for the pause";
    EXPECT_FALSE(screen.searchPending()) << "no second load waits";
    ASSERT_EQ(pages_.calls.size(), 2);
    // Trimmed of the blanks typed at both ends, and joined from both pieces of typing.
    EXPECT_EQ(pages_.calls.at(1)->query.searchTerm, QStringLiteral("INV-7"));
    EXPECT_EQ(pages_.calls.at(1)->query.page, 1);
    pages_.answer(1, pageOf({}));
    EXPECT_EQ(screen.emptyText(), "No invoices match the selected filters.");

    // Clearing the box loads page 1 without a search.
    screen.searchBox()->clear();
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 3; }));
    EXPECT_EQ(pages_.calls.at(2)->query.searchTerm, std::nullopt);
    // These rows cover the readings of a row: "Draft" gets its badge despite the capital, "PAID"
    // reads "Paid", an unknown status like "refunded" is shown as it came, and the plain rows
    // without one read "--". The negative id marks a sale still waiting for its sync.
    SalesListItem draft = item(-5, QStringLiteral("OFFLINE-1"), QStringLiteral("Draft"));
    SalesListItem paid = item(340, QStringLiteral("INV-340"));
    paid.paymentStatus = QStringLiteral("PAID");
    SalesListItem odd = item(341, QStringLiteral("INV-341"));
    odd.paymentStatus = QStringLiteral("refunded");
    QList<SalesListItem> first{draft, paid, odd};
    // Three special rows and 22 plain ones make a full page of 25, leaving 5 of the 30 for page 2.
    // No id occurs twice, as a page of known rows would end the list.
    first.append(items(1, 22));
    pages_.answer(2, pageOf(first, {{"total", 30}, {"last_page", 2}, {"current_page", 1}}));
    ASSERT_EQ(screen.contentKind(), "rows");
    ASSERT_EQ(screen.rowButtons().size(), 25);
    QPushButton* offline = screen.rowButtons().at(0);
    EXPECT_NE(offline->findChild<QLabel*>("draftBadge"), nullptr);
    EXPECT_EQ(offline->findChild<QLabel*>("syncMark")->toolTip(), "Pending sync");
    EXPECT_EQ(screen.rowButtons().at(1)->findChild<QLabel*>("draftBadge"), nullptr);
    EXPECT_EQ(screen.rowButtons().at(1)->findChild<QLabel*>("syncMark")->toolTip(), "Synced");
    EXPECT_EQ(screen.rowButtons().at(1)->findChild<QLabel*>("paymentChip")->text(), "Paid");
    EXPECT_EQ(screen.rowButtons().at(2)->findChild<QLabel*>("paymentChip")->text(), "refunded");
    EXPECT_EQ(screen.rowButtons().at(3)->findChild<QLabel*>("paymentChip")->text(), "--");

    // Scrolling to the end asks for page 2, which is appended.
    QScrollBar* bar = screen.grid()->verticalScrollBar();
    // Until the rows are laid out the maximum is 0, and setting the bar to 0 again would emit no
    // change and ask for nothing.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_EQ(pages_.calls.size(), 4);
    EXPECT_EQ(pages_.calls.at(3)->query.page, 2);
    EXPECT_EQ(pages_.calls.at(3)->query.searchTerm, std::nullopt);
    pages_.answer(3, pageOf(items(100, 5), {{"total", 30}, {"last_page", 2}, {"current_page", 2}}));
    EXPECT_EQ(screen.rowButtons().size(), 30);
    EXPECT_EQ(screen.rowButtons().at(0), offline); // the first page's rows stay

    // Refresh starts over at page 1.
    QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
    // The filter is unchanged, yet a refresh loads anyway; an earlier load must have ended for
    // that, which answering call 3 has seen to.
    ASSERT_EQ(pages_.calls.size(), 5);
    EXPECT_EQ(pages_.calls.at(4)->query.page, 1);
    pages_.fail(4, QStringLiteral("Server unreachable"));
    // A failed first page has no rows to fall back on, so the error takes the place of the list.
    EXPECT_EQ(screen.contentKind(), "error");
    EXPECT_EQ(screen.errorText(), "Server unreachable");
}

TEST_F(SellsScreensTest, AnUnchangedFilterDoesNotReload)
{
    useFakePages();
    useProfile(QJsonObject{{"roles", QJsonArray{"Admin"}}});
    SellsScreenDesktop screen(container());
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 1; }));
    pages_.answer(0, pageOf(items(1, 3)));

    // Opens the dialog, lets the caller change it and applies. The task returned by openFilters
    // ends when the dialog is closed, so it is awaited after the click; awaiting it earlier would
    // block the test. A failed ASSERT in here leaves just this lambda, not the test.
    auto applyInDialog = [&](const std::function<void(SellsFilterDialogDesktop&)>& change) {
        auto task = screen.openFilters();
        SellsFilterDialogDesktop* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = screen.findChild<SellsFilterDialogDesktop*>()) && dialog->isVisible(); }));
        change(*dialog);
        QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        awaitTask(std::move(task));
    };
    applyInDialog([](SellsFilterDialogDesktop&) {});
    // Applying without a change yields an equal filter, and the screen makes no second request for
    // it.
    EXPECT_EQ(pages_.calls.size(), 1);
    applyInDialog([](SellsFilterDialogDesktop& d) {
        d.paymentStatusBox()->setCurrentIndex(d.paymentStatusBox()->findData(QStringLiteral("due")));
        // setCurrentIndex does not emit activated, which QComboBox reserves for a choice by the
        // user, so the signal is sent by hand to stand for that choice.
        Q_EMIT d.paymentStatusBox()->activated(d.paymentStatusBox()->currentIndex());
    });
    ASSERT_EQ(pages_.calls.size(), 2);
    EXPECT_EQ(pages_.calls.at(1)->query.paymentStatus, QStringLiteral("due"));
    EXPECT_EQ(screen.filter().paymentStatus, QStringLiteral("due"));
}

TEST_F(SellsScreensTest, DraftsScreenListsAndPagesItsType)
{
    // The provider is keyed by list type, so the override has to name the same type as the screen
    // below; another type would keep its usual source.
    container().overrideWithBuild(paginatedDraftsProvider(DraftListType::quotations), [this](Ref&) {
        return std::make_unique<PaginatedDraftsNotifier>(DraftListType::quotations, pages_.draftsSource());
    });
    DraftListScreenDesktop screen(container(), DraftListType::quotations);
    screen.resize(900, 500);
    screen.show();
    EXPECT_EQ(screen.titleLabel()->text(), "Quotations");
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 1; }));
    pages_.answer(0, pageOf({}));
    EXPECT_EQ(screen.messageText(), "No quotations found.");

    // The first answer was empty, so the list is loaded again through the screen's own notifier,
    // as call 1.
    screen.notifier().fetchInitial(DraftFilter());
    // No invoice number and no customer: the row has to fall back to "N/A" and "Walk-in". With 24
    // more rows it makes a page of 25.
    SalesListItem bare;
    bare.id = 3;
    bare.transactionDate = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
    QList<SalesListItem> first{bare};
    first.append(items(10, 24));
    pages_.answer(1, pageOf(first, {{"total", 30}, {"last_page", 2}, {"current_page", 1}}));
    ASSERT_EQ(screen.rowButtons().size(), 25);
    EXPECT_EQ(screen.rowButtons().at(0)->findChild<ElidedLabel*>("draftInvoice")->text(), "N/A");
    // The expected date is formatted with the default locale instead of being spelled out, so the
    // check does not depend on the machine's regional settings.
    EXPECT_EQ(screen.rowButtons().at(0)->findChild<ElidedLabel*>("draftSubtitle")->text(),
              "Walk-in - " + QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat));
    QScrollBar* bar = screen.list()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_EQ(pages_.calls.size(), 3);
    pages_.answer(2, pageOf(items(50, 5), {{"total", 30}, {"last_page", 2}, {"current_page", 2}}));
    EXPECT_EQ(screen.rowButtons().size(), 30);
    // Leaving the end and coming back makes the bar report a change again; setting the value it
    // already has would not. Page 2 of 2 is loaded, so no call 3 may follow.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(pages_.calls.size(), 3); // the last page is loaded
}

// With the application's style sheet, which gives every button its own
// height, a row of the sales and of the drafts list still has room for both
// of its lines: the second one stands whole below the first.
TEST_F(SellsScreensTest, ListRowsShowBothLinesWhole)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppTheme::apply(*app, false);
    // Takes the style sheet off again on any way out, including a failed ASSERT. It belongs to the
    // whole application and would otherwise change the layout in later tests. Declared before the
    // screens, it is destroyed after them.
    struct Unstyle {
        ~Unstyle() { qApp->setStyleSheet(QString()); }
    } unstyle;
    // Finds a row's two labels by object name and checks their places. The result carries the
    // measured positions, so a failure shows what overlapped or was cut off.
    auto whole = [](QPushButton* row, const char* first, const char* second) {
        auto* top = row->findChild<ElidedLabel*>(QLatin1String(first));
        auto* below = row->findChild<ElidedLabel*>(QLatin1String(second));
        if (!top || !below)
            return testing::AssertionFailure() << "no labels";
        // Laid out once the two labels stand at different heights.
        waitUntil([&] { return below->isVisible() && below->mapTo(row, QPoint()).y() != top->mapTo(row, QPoint()).y(); }, 2000);
        // Both places are mapped into the row's coordinates, so they can be compared with each
        // other and with the row's rect even if the labels have different parents.
        const QRect a(top->mapTo(row, QPoint()), top->size());
        const QRect b(below->mapTo(row, QPoint()), below->size());
        // The second line needs its full hinted height, must start below the first and end inside
        // the row. QRect::bottom is the last row of pixels: a first label at 4 with height 16 ends
        // at 19, so the second may start at 20, and in a row 40 high it may end at 39.
        if (b.height() < below->sizeHint().height() || b.top() <= a.bottom() || b.bottom() > row->rect().bottom())
            return testing::AssertionFailure() << "first " << a.top() << "-" << a.bottom() << ", second " << b.top() << "-"
                                               << b.bottom() << " of " << below->sizeHint().height() << " in a row of "
                                               << row->height();
        return testing::AssertionSuccess();
    };

    useFakePages();
    useProfile(QJsonObject{{"permissions", QJsonArray{"sell.view"}}});
    {
        // Lives in its own block, so the sells screen is gone before the drafts screen opens.
        SellsScreenDesktop screen(container());
        screen.resize(1200, 600);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 1; }));
        pages_.answer(0, pageOf(items(1, 3)));
        ASSERT_TRUE(waitUntil([&] { return screen.contentKind() == "rows"; }));
        ASSERT_EQ(screen.rowButtons().size(), 3);
        for (QPushButton* row : screen.rowButtons())
            EXPECT_TRUE(whole(row, "sellInvoiceNo", "sellDate"));
    }
    container().overrideWithBuild(paginatedDraftsProvider(DraftListType::drafts), [this](Ref&) {
        return std::make_unique<PaginatedDraftsNotifier>(DraftListType::drafts, pages_.draftsSource());
    });
    DraftListScreenDesktop drafts(container(), DraftListType::drafts);
    drafts.resize(900, 500);
    drafts.show();
    // The sells screen's load was call 0 of the same list, so the drafts load is the second one
    // and is answered as call 1.
    ASSERT_TRUE(waitUntil([&] { return pages_.calls.size() == 2; }));
    pages_.answer(1, pageOf(items(10, 2)));
    ASSERT_EQ(drafts.rowButtons().size(), 2);
    for (QPushButton* row : drafts.rowButtons())
        EXPECT_TRUE(whole(row, "draftInvoice", "draftSubtitle"));
}

// The invoice number becomes part of the preview's file name (and of the
// path its save dialog offers): nothing in it may lead out of the folder.
} // namespace

#include "moc_sells_screens_fixture.cpp"
