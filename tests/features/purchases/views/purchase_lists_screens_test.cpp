// The purchase lists against the sandbox: each kind with its filters, paging,
// sort and offline copy, the row actions by right, and the details' commands.

#include "purchase_screens_fixture.h"

#include "core/widgets/bidi_text.h"

namespace {

// The steps build on each other: sorting leaves page 10, the later searches keep the text in the
// box, and the server stays stopped from the last block to the end. A new online check has to go
// before that stop.
TEST_F(PurchaseScreensTest, ListsFilterSortPageAndFallBackToTheOfflineCopy)
{
    auto list = openList(PurchaseListKind::order);
    EXPECT_EQ(list->total(), 500);
    EXPECT_EQ(list->lastPage(), 10); // 50 a page
    EXPECT_FALSE(list->contactField()->isHidden());
    EXPECT_TRUE(list->paymentStatusField()->isHidden());
    EXPECT_TRUE(list->cards()->isHidden());
    QStringList keys;
    for (const auto& c : list->allColumns())
        keys << c.key;
    EXPECT_TRUE(keys.contains(QStringLiteral("remaining")) && keys.contains(QStringLiteral("shipping")));
    // The 500 orders fill 10 pages of 50 exactly, so the last page is a full one. It still has no
    // next page, which a check by row count alone would miss.
    waitReload(*list, [&] { list->goToPage(10); });
    EXPECT_EQ(list->rows().size(), 50u);
    EXPECT_FALSE(list->nextButton()->isEnabled());
    // Sorting while on page 10 goes back to page 1. The first sort by a column puts the largest
    // values on top, which the comparison of the first two rows relies on.
    waitReload(*list, [&] { list->sortBy(QStringLiteral("final_total")); });
    EXPECT_EQ(list->page(), 1);
    ASSERT_GE(list->rows().size(), 2u);
    EXPECT_GE(list->rows()[0].value(QStringLiteral("final_total")).toDouble(), list->rows()[1].value(QStringLiteral("final_total")).toDouble());
    waitReload(*list, [&] { list->setStatusFilter(QStringLiteral("partial")); });
    for (const QJsonObject& r : list->rows())
        EXPECT_EQ(r.value(QStringLiteral("status")).toString(), QStringLiteral("partial"));

    auto purchases = openList(PurchaseListKind::purchase);
    EXPECT_FALSE(purchases->cards()->isHidden());
    EXPECT_GE(purchases->total(), 502); // the seeded rows and the two booked purchases
    EXPECT_GT(purchases->grandSum(), 0);
    // The space typed here stands where the reference has a slash, and the search still has to
    // find that one purchase. The text stays in the box, so the totals of 1 further down are
    // counted under this search.
    waitReload(*purchases, [&] { purchases->searchBox()->setText(QStringLiteral("PO2024 0001")); });
    ASSERT_EQ(purchases->total(), 1);
    EXPECT_EQ(purchases->rows()[0].value(QStringLiteral("ref_no")).toString(), QStringLiteral("PO2024/0001"));
    EXPECT_FALSE(purchases->isOffline());

    // A flap: the copy, then the server's list again as soon as the connection is back.
    server().faults().add(sandbox::FaultRule::fail(503, 1, "/purchases-list"));
    // The fault answers a single matching request with 503. This reload uses it up and falls back
    // to the copy, and the next read reaches the server normally.
    waitReload(*purchases, [&] { purchases->reload(); });
    EXPECT_TRUE(purchases->isOffline());
    // The connection has to go down first, so that setting it to true is a change the list can
    // react to. The reload waited for is the list's own: the lambda only restores the connection
    // and never calls reload.
    setConnected(false);
    waitReload(*purchases, [&] { setConnected(true); });
    EXPECT_FALSE(purchases->isOffline());
    EXPECT_TRUE(purchases->offlineBar()->isHidden());
    ASSERT_EQ(purchases->total(), 1);

    // The server gone: the same query from the copy the online pages filled.
    stopServer();
    waitReload(*purchases, [&] { purchases->reload(); });
    EXPECT_TRUE(purchases->isOffline());
    EXPECT_FALSE(purchases->offlineBar()->isHidden());
    ASSERT_EQ(purchases->total(), 1);
    EXPECT_EQ(purchases->lastPage(), 1);
    // A search with no match in the copy gives a total of 0 but still one page, so the page number
    // never has a range without a page 1.
    waitReload(*purchases, [&] { purchases->searchBox()->setText(QStringLiteral("nothing-like-this")); });
    EXPECT_EQ(purchases->total(), 0);
    EXPECT_EQ(purchases->lastPage(), 1);
}

// Each purchase list, failed three times in a row until the program counts
// the server gone, reads the server's list again by itself once it is back,
// without a press of Refresh, and never shows the copy's bar over an error
// with no rows.
TEST_F(PurchaseScreensTest, EachListReadsAgainWhenTheServerReturnsAfterThreeFailures)
{
    struct Case {
        const char* name;
        // The kind is what the case opens; the name only goes into the failure trace, to tell
        // which list broke.
        PurchaseListKind kind;
    };
    const Case cases[] = {
        {"purchases", PurchaseListKind::purchase},
        {"purchase orders", PurchaseListKind::order},
        {"purchase returns", PurchaseListKind::purchaseReturn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one server and one connection state, so each starts by clearing both. A
        // fault left by one case would otherwise fail the opening of the next list.
        server().clearFaults();
        setConnected(true);
        auto list = openList(c.kind);
        ASSERT_FALSE(list->error().has_value());
        ASSERT_FALSE(list->isOffline());
        // Nothing in this test adds or removes rows, so the list must come back to exactly this
        // total after the failures.
        const int total = list->total();

        // Failing until cleared: a read the server's other answers start meets the fault too.
        server().faults().add(sandbox::FaultRule::fail(500, -1, "/purchases-list").onlyFor("GET"));
        for (int i = 0; i < 3; ++i) {
            waitReload(*list, [&] { list->reload(true); });
            // A failed read may end in either state, with an error or with the copy on show, and
            // both count as a failure noticed. What may not happen is a list that looks freshly
            // read.
            EXPECT_TRUE(list->error().has_value() || list->isOffline()) << "failure " << i + 1;
            EXPECT_FALSE(list->error() && list->offlineBar()->isVisibleTo(list.get())
                         && list->tableWidget()->model()->rowCount() == 0)
                << "no offline copy's bar over an error with no rows";
        }
        // The fault is lifted while the connection is down, so the first read after the
        // reconnection already meets a working server.
        setConnected(false);
        server().clearFaults();
        // Counted after the fault is gone and before the reconnection, so any GET above this
        // number is a new one. Nothing below calls reload, which leaves the list itself as its
        // source.
        const int before = server().stats().requestCount("/purchases-list", "GET");
        setConnected(true);
        // The higher count shows that the server was asked again; the other conditions show that
        // the list took the answer, with no error left and no copy on show.
        EXPECT_TRUE(waitUntil([&] {
            return server().stats().requestCount("/purchases-list", "GET") > before && !list->isLoading()
                   && !list->error() && !list->isOffline();
        }, 15000)) << "read again without Refresh; now " << list->stateName().toStdString();
        EXPECT_TRUE(list->offlineBar()->isHidden());
        EXPECT_EQ(list->total(), total);
    }
}

// The list opens on today's expenses only, while its copy is filled in the background over a
// longer span. The copy is therefore measured through the store and not through the rows on
// screen.
TEST_F(PurchaseScreensTest, TheOfflineCopyIsRefreshedWhenAListOpensAndExportsEveryMatchingRow)
{
    // The sandbox's expenses since a moment 30 days back; the copy must hold
    // those of the cut-off the server chose, which lies between two such moments.
    const auto expensesSince = [&](const QDateTime& at) {
        // A later moment gives a later start and so the same number of expenses or fewer. The
        // count for the opening moment is the upper bound, and the count for the moment of the
        // check is the lower one.
        const QDateTime from = at.addDays(-30);
        return serverRow("SELECT COUNT(*) AS c FROM expenses WHERE business_id = 1 AND transaction_date >= ?",
                         {from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()})
            ->value(QStringLiteral("c"))
            .toInteger();
    };
    // Taken before the list exists, so the server's own cut-off cannot be earlier. If the list
    // opens at 10:00:00 and is checked at 10:00:20, an expense of 10:00:10 thirty days ago is in
    // the first count and not in the second, and the copy may hold it or not.
    const QDateTime opened = QDateTime::currentDateTime();
    auto list = openList(PurchaseListKind::expense, QStringLiteral("today"));
    // The since-mark is stored once the last page is in the copy.
    AppSettingsDao& settings = container().read(appSettingsDaoProvider);
    ASSERT_TRUE(waitUntil([&] {
        return awaitTask(settings.getValue(PurchaseListRepository::sinceKey(QStringLiteral("expense")))).has_value();
    }, 20000));
    // One row a page is enough here, because total counts every matching row in the copy and not
    // just those returned.
    const PurchaseOfflinePage copy = awaitTask(container().read(purchaseOfflineStoreProvider).query(QStringLiteral("expense"), {}, 1, 1));
    // More than the server's page of 200: every page was asked for.
    EXPECT_GT(copy.total, 200);
    EXPECT_LE(copy.total, expensesSince(opened));
    EXPECT_GE(copy.total, expensesSince(QDateTime::currentDateTime()));
    // The export is held against the list's total and not against the rows of the page on show,
    // since it has to cover all pages of the current filter.
    const TableExportData online = awaitTask(list->exportData());
    EXPECT_EQ(online.rows.size(), list->total());
    EXPECT_EQ(online.title, QStringLiteral("All expenses"));
    // The column of row buttons has nothing to export, so its header must be left out.
    EXPECT_FALSE(online.headers.contains(QStringLiteral("Action")));
    stopServer();
    // Going from today to all dates with the server stopped makes the list read its copy without a
    // date limit. The export must then give the whole copy, more than 200 rows, and not one page
    // of it.
    waitReload(*list, [&] { list->setDatePreset(QStringLiteral("all")); });
    ASSERT_TRUE(list->isOffline());
    const TableExportData offline = awaitTask(list->exportData());
    EXPECT_EQ(offline.rows.size(), copy.total);
}

// A list kept for the session takes, when shown again, the rows changed on
// the server meanwhile into its offline copy.

TEST_F(PurchaseScreensTest, TheCopyTakesRowsChangedOnTheServerWhenTheListIsShownAgain)
{
    auto list = openList(PurchaseListKind::purchase, QStringLiteral("all"));
    AppSettingsDao& settings = container().read(appSettingsDaoProvider);
    // The first fill has to be finished before the row is changed. Otherwise that fill could pick
    // up the new status by itself, and the test would pass without a second refresh.
    ASSERT_TRUE(waitUntil([&] {
        return awaitTask(settings.getValue(PurchaseListRepository::sinceKey(QStringLiteral("purchase")))).has_value();
    }, 20000));
    // A row of the last 20 days is taken so that the copy can be expected to hold it, and the
    // lowest id makes the choice the same for the same data.
    const std::optional<QJsonObject> row = serverRow(
        "SELECT id, status FROM purchases WHERE id >= 900001 AND transaction_date >= ? ORDER BY id LIMIT 1",
        {QDateTime::currentDateTime().addDays(-20).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
    ASSERT_TRUE(row);
    const qint64 id = row->value(QStringLiteral("id")).toInteger();
    // Reads the status straight from the local table, past the list and its rows. An empty string
    // means that the row is not in the copy yet, which the wait below uses.
    const auto copied = [&] {
        return db().runBlocking([id](Connection& c) {
            const auto v = c.scalar(QStringLiteral("SELECT status FROM wf_purchases WHERE id = ?"), {id});
            return v ? v->toString() : QString();
        });
    };
    ASSERT_TRUE(waitUntil([&] { return !copied().isEmpty(); }, 10000));
    // The new status always differs from the present one: received becomes pending, and anything
    // else becomes received. With an equal value the last wait would succeed before any refresh.
    const QString changed = row->value(QStringLiteral("status")).toString() == QStringLiteral("received") ? QStringLiteral("pending")
                                                                                                            : QStringLiteral("received");
    // The change time is set 5 seconds ahead in UTC, so it is later than the mark stored by the
    // first fill. A refresh that asks for changes since that mark then includes this row.
    server().database().exec("UPDATE purchases SET status = ?, updated_at = ? WHERE id = ?",
                             {changed.toStdString(),
                              QDateTime::currentDateTimeUtc().addSecs(5).toString(Qt::ISODateWithMs).toStdString(), id});
    // With no gap required, the second refresh is not held back for coming right after the first.
    // It has to be set before the list is shown, because showing it is what starts the refresh.
    list->copyRefreshGapMs = 0;
    list->hide();
    list->show();
    EXPECT_TRUE(waitUntil([&] { return copied() == changed; }, 15000)) << copied().toStdString();
}

// The side menu keeps a list for the whole session: a purchase saved on
// another screen meanwhile is on it when it is shown again.
TEST_F(PurchaseScreensTest, AListShownAgainReadsTheServerAgain)
{
    auto list = openList(PurchaseListKind::purchase);
    ASSERT_FALSE(list->rows().empty());
    const qint64 id = list->rows()[0].value(QStringLiteral("id")).toInteger();
    // Written directly into the server's database, so the list hears nothing of it. Hiding and
    // showing the list is the only thing that can make it read again.
    server().database().exec("UPDATE purchases SET ref_no = 'PO-SEEN-AGAIN' WHERE id = ?", {id});
    list->hide();
    list->show();
    // The wait looks at the first row again, the place the purchase had before the change, and
    // only once the reading has ended.
    EXPECT_TRUE(waitUntil([&] {
        return !list->isLoading() && !list->rows().empty()
               && list->rows()[0].value(QStringLiteral("ref_no")).toString() == QStringLiteral("PO-SEEN-AGAIN");
    }, 15000));
}

TEST_F(PurchaseScreensTest, RowActionsFollowKindAndRights)
{
    using K = PurchaseListKind;
    // One kind with the rights held and the actions expected. The lists are compared in order, so
    // an action that moves within the menu fails the case as well.
    struct Case {
        K kind;
        QSet<QString> rights;
        QStringList actions;
    };
    const Case cases[] = {
        {K::purchase, {}, {"view", "print"}},
        {K::purchase, {"purchase.update", "purchase.delete"}, {"view", "print", "edit", "update_status", "delete"}},
        {K::order, {"purchase_order.update"}, {"update_status"}},
        {K::requisition, {"purchase_requisition.delete", "purchase.update"}, {"delete"}},
        {K::purchaseReturn, {"purchase.delete"}, {"print", "delete"}},
        {K::sellReturn, {"purchase.delete"}, {"print"}},
        {K::sellReturn, {"access_sell_return"}, {"print", "delete"}},
        {K::expense, {"expense.edit"}, {"edit_expense"}},
    };
    for (const Case& c : cases) {
        // The rights are asked through a function, so the rule can be tried without a screen. The
        // cases show that a right counts only for its own kinds: purchase.delete gives delete on a
        // purchase return but not on a sell return, which needs access_sell_return.
        EXPECT_EQ(purchase_list_kind::actions(c.kind, [&](const QString& r) { return c.rights.contains(r); }), c.actions)
            << purchase_list_kind::list(c.kind).toStdString();
    }
    // While the rights are still loading only the free ones are offered.
    container().overrideWithBuild(salesPermissionsProvider, [](Ref&) { return std::make_unique<SalesPermissionsNotifier>(); });
    // Opened after the override, so the list is built with the rights that are still loading and
    // not with the fixture's.
    auto list = openList(PurchaseListKind::purchase, QStringLiteral("today"));
    // An empty row is enough, as these two actions are offered without looking at the row's
    // values.
    EXPECT_EQ(list->actionsOf({}), (QStringList{"view", "print"}));
}

TEST_F(PurchaseScreensTest, StatusUpdateAndDeleteGoToTheServerAndTheCopy)
{
    auto list = openList(PurchaseListKind::order);
    // A copy of the row as it was before the update. The chooser below compares its current status
    // with this copy, which the reload does not change.
    const QJsonObject row = list->rows()[0];
    const qint64 id = row.value(QStringLiteral("id")).toInteger();
    QStringList offered;
    // Answers in place of the dialog and keeps what was offered, so the choices can be checked
    // after the update has run. The lambda holds references to offered and row, which must both
    // stay alive until the last use of the list's chooser.
    list->chooseStatus = [&](QWidget*, QStringList statuses, QString current) -> QCoro::Task<std::optional<QString>> {
        offered = statuses;
        EXPECT_EQ(current, row.value(QStringLiteral("status")).toString());
        co_return QStringLiteral("completed");
    };
    setRights({QStringLiteral("purchase.update"), QStringLiteral("purchase.delete"), QStringLiteral("purchase_order.update")});
    waitReload(*list, [&] { list->updateStatus(row); });
    EXPECT_EQ(offered, (QStringList{"ordered", "partial", "completed"}));
    // The loop alone would pass if the order had vanished from the page. The flag makes its
    // presence part of the check.
    bool found = false;
    for (const QJsonObject& r : list->rows())
        if (r.value(QStringLiteral("id")).toInteger() == id) {
            EXPECT_EQ(r.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
            found = true;
        }
    EXPECT_TRUE(found);

    // The title is tested through the answer: one that does not begin with "Delete PO" counts as a
    // refusal, so the row would stay and the total would not fall.
    list->confirmDelete = [](QWidget*, QString title) -> QCoro::Task<bool> { co_return title.startsWith(QStringLiteral("Delete PO")); };
    // Read after the status update, so that the difference of one comes from the deletion alone.
    const int total = list->total();
    waitReload(*list, [&] { list->removeRow(row); });
    EXPECT_EQ(list->total(), total - 1);
    // The page size is far above the number of seeded orders, so one page holds the whole copy and
    // the deleted id is looked for in all of it.
    const PurchaseOfflinePage copy = awaitTask(container().read(purchaseOfflineStoreProvider).query(QStringLiteral("purchase_order"), {}, 1, 100000));
    for (const QJsonObject& r : copy.rows)
        EXPECT_NE(r.value(QStringLiteral("id")).toInteger(), id);
}

// Two screens show the same purchase, one built before the labels opener is provided and one after
// it. The order matters, because the first has to find no opener.
TEST_F(PurchaseScreensTest, DetailsCommandsLabelsAndPrinting)
{
    QList<qint64> labelled;
    auto opener = std::make_unique<PurchaseLabelsOpener>();
    PurchaseDetailsScreenDesktop plain(container(), 1);
    plain.show();
    ASSERT_TRUE(waitUntil([&] { return plain.purchase().has_value(); }, 10000));
    EXPECT_TRUE(plain.labelsButton()->isHidden()); // no label printing given
    EXPECT_TRUE(plain.returnButton()->isEnabled());
    EXPECT_EQ(plain.titleLabel()->text(), QStringLiteral("Purchase Details: PO2024/0001"));
    EXPECT_TRUE(plain.contentText().contains(QStringLiteral("Registered Payments")));

    // The function must be set before the opener is moved into the container below; after the move
    // this pointer is null and the container owns the object.
    opener->open = [&](QWidget*, ProviderContainer&, const PurchaseDetails& p) -> QCoro::Task<void> {
        labelled << p.data.id;
        co_return;
    };
    container().overrideWith(purchaseLabelsOpenerProvider, std::move(opener));
    PurchaseDetailsScreenDesktop screen(container(), 1);
    screen.resize(1366, 720);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.purchase().has_value(); }, 10000));
    ASSERT_FALSE(screen.labelsButton()->isHidden());
    // The opener's coroutine never suspends, so its record is expected to be complete when the
    // click returns, and the check needs no wait.
    QTest::mouseClick(screen.labelsButton(), Qt::LeftButton);
    EXPECT_EQ(labelled, (QList<qint64>{1}));

    QString job;
    QByteArray pdf;
    screen.choosePageType = [](QWidget*) -> QCoro::Task<std::optional<PdfPageType>> { co_return PdfPageType::a5; };
    // The busy state exists only while printing runs, so it is checked from inside the print step.
    // The same two checks after the call show that it is taken back.
    screen.printPdf = [&](QWidget*, QByteArray bytes, QString name, PdfPageType) -> QCoro::Task<void> {
        EXPECT_TRUE(screen.isPrinting());
        EXPECT_FALSE(screen.printButton()->isEnabled());
        job = name;
        pdf = bytes;
        co_return;
    };
    awaitTask(screen.printInvoice(PdfPageType::a5));
    EXPECT_EQ(job, QStringLiteral("Purchase_Invoice_PO2024/0001.pdf"));
    // A PDF file begins with these characters, so this tells a real document from an empty or
    // failed one without reading its contents.
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_FALSE(screen.isPrinting());
    EXPECT_TRUE(screen.printButton()->isEnabled());
}

TEST_F(PurchaseScreensTest, DetailsShowAFractionalQuantityAndItsTotal)
{
    // 2.5 kg bought here at 12.00: the details read the local copy.
    PurchaseCreateModel m;
    m.contactId = 4;
    m.locationId = 1;
    m.status = QStringLiteral("received");
    m.transactionDate = QStringLiteral("2024-03-05 14:30:00");
    PurchaseLineInput line;
    line.productId = 1;
    line.variationId = 1;
    // A quantity cut to 2 would give 24.00 and one rounded to 3 would give 36.00, so only the true
    // 2.5 leads to the 30.00 looked for below.
    line.quantity = 2.5;
    line.purchasePrice = 12.0;
    // The price with tax equals the one without, so no tax enters the line total.
    line.purchasePriceIncTax = 12.0;
    m.purchases = {line};
    const QJsonObject saved = awaitTask(container().read(purchaseRepositoryProvider).createPurchase(m));
    const qint64 id = qint64(saved.value(QStringLiteral("localIntId")).toDouble());
    // The negative sign marks the id as one given on this device; the server's purchases are
    // opened by their positive ids, as the tests with id 1 do.
    PurchaseDetailsScreenDesktop screen(container(), -id);
    screen.resize(1366, 720);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.purchase().has_value(); }, 10000));
    // Split into single texts, so that "2" matches only a label that says just that. In the joined
    // text it would be found in dates and amounts too.
    const QStringList texts = screen.contentText().split(QLatin1Char('\n'));
    EXPECT_TRUE(texts.contains(QStringLiteral("2.5"))) << screen.contentText().toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("2")));
    bool lineTotal = false;
    // The amount is searched within each text and not compared whole, because a currency sign may
    // stand beside it.
    for (const QString& t : texts)
        lineTotal = lineTotal || t.contains(QStringLiteral("30.00"));
    EXPECT_TRUE(lineTotal) << "12.00 x 2.5";
}

TEST_F(PurchaseScreensTest, AListFollowsASwitchOfLanguage)
{
    auto list = openList(PurchaseListKind::purchase, QStringLiteral("today"));
    EXPECT_EQ(list->addButton()->text(), QStringLiteral("Add"));
    list->setLocale(QLocale(QLocale::Arabic));
    // The button serves as the sign that the switch has arrived. The labels checked after it are
    // read without a further wait, so they have to change in the same pass.
    ASSERT_TRUE(waitUntil([&] { return list->addButton()->text() != QStringLiteral("Add"); }));
    // The expected words come from the translation table itself, so a reworded translation does
    // not break the test.
    const auto ar = [](const char* phrase) { return l10n::tr(l10n::Language::Ar, QLatin1String(phrase)); };
    EXPECT_EQ(list->addButton()->text(), ar("Add"));
    EXPECT_EQ(list->paymentStatusBox()->itemText(0), ar("All"));
    EXPECT_EQ(list->paymentStatusBox()->itemText(1), ar("Paid"));
    EXPECT_EQ(list->statusBox()->itemText(1), ar("Received"));
    EXPECT_EQ(list->dateBox()->currentText(), ar("Today"));
    EXPECT_EQ(list->statusField()->findChild<QLabel*>()->text(), ar("Purchase Status"));
    ASSERT_EQ(list->cardTexts().size(), 4);
    EXPECT_TRUE(list->cardTexts()[0].startsWith(ar("Total purchases")));
    EXPECT_TRUE(list->cardTexts()[1].startsWith(ar("Number of entries")));
    // The rows' status badges too, both ways, without reading the list again.
    ASSERT_FALSE(list->rows().empty());
    // The badge shows the server's value with a capital first letter: "paid" is looked for as
    // "Paid".
    const QString paid = list->rows()[0].value(QStringLiteral("payment_status")).toString();
    const QString english = paid.left(1).toUpper() + paid.mid(1);
    // The two words must differ, or the badge check could not tell one language from the other.
    ASSERT_NE(ar(english.toLatin1().constData()), english);
    // True only if at least one label shows the new word and none still shows the old one. A
    // single badge left behind is enough for false.
    const auto badgesSay = [&](const QString& shown, const QString& gone) {
        bool found = false;
        for (const QLabel* l : list->tableWidget()->findChildren<QLabel*>()) {
            if (l->text() == gone)
                return false;
            found = found || l->text() == shown;
        }
        return found;
    };
    // Taken once the Arabic labels are up. An equal count at the end shows that the way back to
    // English relabelled the rows already held.
    const int loads = list->loads();
    EXPECT_TRUE(waitUntil([&] { return badgesSay(ar(english.toLatin1().constData()), english); }));
    list->setLocale(QLocale(QLocale::English));
    ASSERT_TRUE(waitUntil([&] { return list->addButton()->text() == QStringLiteral("Add"); }));
    EXPECT_TRUE(list->cardTexts()[0].startsWith(QStringLiteral("Total purchases")));
    EXPECT_TRUE(waitUntil([&] { return badgesSay(english, ar(english.toLatin1().constData())); }));
    EXPECT_EQ(list->loads(), loads);
}

// Every status a list marks with a badge reads in the language: the
// purchases' and their payments', and the expenses' "final".
TEST_F(PurchaseScreensTest, EveryStatusBadgeReadsInTheLanguage)
{
    const auto ar = [](const QString& phrase) { return l10n::tr(l10n::Language::Ar, phrase); };
    for (const PurchaseListKind kind : {PurchaseListKind::purchase, PurchaseListKind::expense}) {
        SCOPED_TRACE(int(kind));
        auto list = openList(kind);
        ASSERT_FALSE(list->rows().empty());
        QStringList english;
        // A key that a row lacks gives an empty string and is passed over, so the same loop serves
        // both kinds. A value such as "partial" is kept as "Partial", the form the badge shows.
        for (const QJsonObject& row : list->rows())
            for (const char* key : {"status", "payment_status"})
                if (const QString value = row.value(QLatin1String(key)).toString(); !value.isEmpty())
                    english << value.left(1).toUpper() + value.mid(1);
        english.removeDuplicates();
        list->setLocale(QLocale(QLocale::Arabic));
        // Each word needs a translation of its own. One that stayed the same in Arabic would look
        // like an English badge left behind and keep the wait below from ending.
        for (const QString& word : english)
            EXPECT_NE(ar(word), word) << word.toStdString();
        const auto badges = [&] {
            QStringList shown;
            for (const QLabel* l : list->tableWidget()->findChildren<QLabel*>())
                shown << l->text();
            return shown;
        };
        // Gives the English words still on show, which serves both as the condition of the wait
        // and as the message when it fails.
        const auto englishShown = [&] {
            const QStringList shown = badges();
            QStringList left = english;
            left.removeIf([&](const QString& word) { return !shown.contains(word); });
            return left;
        };
        // An Arabic word must be present as well, since a table with no labels at all would also
        // show no English.
        EXPECT_TRUE(waitUntil([&] { return badges().contains(ar(english.first())) && englishShown().isEmpty(); }))
            << englishShown().join(QLatin1Char(' ')).toStdString();
    }
}

// The language switched while a purchase is half entered: the page speaks
// the new language and keeps what was entered (a page that cannot relabel
// itself is dropped and opened anew, blank).

TEST_F(PurchaseScreensTest, AnUnknownPurchaseShowsItsErrorWithoutTheLoadingRing)
{
    // No purchase has this id, so the read ends without one. The message must then replace the
    // ring, which would otherwise suggest that loading goes on.
    PurchaseDetailsScreenDesktop details(container(), 424242);
    details.show();
    ASSERT_TRUE(waitUntil([&] { return details.messageLabel()->text().contains(QStringLiteral("not found"), Qt::CaseInsensitive); }, 10000))
        << details.messageLabel()->text().toStdString();
    EXPECT_TRUE(details.loadingRing()->isHidden());
    PurchaseReturnAddScreenDesktop page(container(), 424242);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.messageLabel()->text().contains(QStringLiteral("not found"), Qt::CaseInsensitive); }, 10000))
        << page.messageLabel()->text().toStdString();
    EXPECT_TRUE(page.loadingRing()->isHidden());
    // A row of the seeded list is a purchase that opens.
    PurchaseDetailsScreenDesktop seeded(container(), 900001);
    // The counterpart of the two failures: the same kind of screen opens a purchase that exists,
    // so "not found" above comes from the id.
    seeded.show();
    ASSERT_TRUE(waitUntil([&] { return seeded.purchase().has_value(); }, 10000)) << seeded.messageLabel()->text().toStdString();
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_purchases_views --gtest_filter=*Screenshots*

// In a right-to-left page each amount of the totals line under the table keeps
// its own order ("€ 72.00"), as the cards above it do, between the Arabic labels.
TEST_F(PurchaseScreensTest, TheTotalsLineKeepsEachAmountsOwnOrderRightToLeft)
{
    auto list = std::make_unique<PurchasesListScreenDesktop>(container(), PurchaseListKind::purchase);
    // Set before the list is shown, so its first totals line is already built for right to left.
    // Only the direction changes here, not the language.
    list->setLayoutDirection(Qt::RightToLeft);
    list->resize(1366, 720);
    list->show();
    // Before the first read starts the list is not loading either, so hasLoaded is needed to keep
    // the wait from ending too early.
    ASSERT_TRUE(waitUntil([&] { return list->hasLoaded() && !list->isLoading(); }, 15000));
    auto* totals = list->findChild<QLabel*>(QStringLiteral("purchasesPageTotals"));
    ASSERT_NE(totals, nullptr);
    const QString text = totals->text();
    // The direction marks are taken out first, since they would otherwise end up in the parts cut
    // from the text.
    const QStringList parts = bidi::plain(text).split(QStringLiteral(" · "));
    ASSERT_EQ(parts.size(), 3) << text.toStdString();
    for (const QString& part : parts) {
        // Takes all that follows the first colon: a part like "Total: € 72.00" gives "€ 72.00".
        const QString amount = part.section(QStringLiteral(": "), 1);
        ASSERT_FALSE(amount.isEmpty()) << part.toStdString();
        // Looked for in the text with its marks. The amount must be isolated as a whole, sign and
        // digits together, or the letters around it could reorder the two.
        EXPECT_TRUE(text.contains(bidi::isolate(amount))) << part.toStdString();
    }
}

} // namespace
