// The register report screen through its widgets: filters, pages, sums,
// permissions, date presets across a daylight-saving change, the export, the
// view of one register and the texts in each language.

#include "register_screens_fixture.h"

#include "core/providers/task_scope.h"
#include "sandbox_server/fault_switches.h"

namespace {

// --- the report screen ----------------------------------------------------------

class RegisterReportTest : public RegisterScreensTest
{
protected:
    // A register of user 1 at location 1 opened on `day`, with sales by method.
    long long seed(const QString& day, const QString& status, std::initializer_list<std::pair<const char*, double>> sales,
                   long long user = 1)
    {
        // One stamp serves as opening, update, sale and, for a closed register, closing time:
        // "2026-03-30" becomes "2026-03-30T09:00:00.000Z".
        const std::string stamp = (day + QStringLiteral("T09:00:00.000Z")).toStdString();
        // Only the exact status "close" fills closed_at and the closing amount of 90; with another
        // status both are NULL. The 3 card slips go into every register, whatever its sales, and
        // the list test finds them again as "(3)".
        const long long id = server().database().insert(
            "INSERT INTO cash_registers (business_id, location_id, user_id, status, closed_at, closing_amount, total_card_slips, "
            "created_at, updated_at) VALUES (1, 1, ?, ?, ?, ?, 3, ?, ?)",
            {user, status.toStdString(), status == QLatin1String("close") ? sandbox::SqlValue(stamp) : sandbox::sqlNull(),
             status == QLatin1String("close") ? sandbox::SqlValue(90.0) : sandbox::sqlNull(), stamp, stamp});
        // The method goes in exactly as written, so a test can seed spellings the report does not
        // count.
        for (const auto& [method, amount] : sales)
            server().database().insert("INSERT INTO cash_register_transactions (cash_register_id, amount, pay_method, type, "
                                       "transaction_type, created_at) VALUES (?, ?, ?, 'credit', 'sell', ?)",
                                       {id, amount, std::string(method), stamp});
        return id;
    }
    std::unique_ptr<RegisterReportScreenDesktop> open()
    {
        auto screen = std::make_unique<RegisterReportScreenDesktop>(container());
        // Set before show(), so the first read already takes its range from this day. The 30th is
        // also the day after the clock change that the preset test needs.
        screen->setToday([] { return QDate(2026, 3, 30); });
        screen->resize(1500, 700);
        screen->show();
        // Both halves are needed: isLoading() alone may be false before the read has begun, and a
        // recorded request alone does not mean that the reply has been taken in.
        waitUntil([&] { return lastRecord("/cash-registers").has_value() && !screen->isLoading(); });
        return screen;
    }
    QUrlQuery lastQuery()
    {
        return QUrlQuery(QString::fromStdString(lastRecord("/cash-registers")->query));
    }
    void choose(QComboBox* box, int index)
    {
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the signal is sent by hand.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(RegisterReportTest, ListsSumsAndPagesTheRegisters)
{
    // Counted are card 120, cash 10 and cheque 5, which makes 135. The 99 under "Cash" must stay
    // out of the row and of the footer.
    seed("2026-03-30", "close", {{"card", 120}, {"cash", 10}, {"Cash", 99}, {"cheque", 5}});
    seed("2026-03-30", "open", {{"cash", 7}});
    // This one belongs to user 2: it is open like the one before, yet must not offer Close.
    seed("2026-03-30", "open", {{"custom_pay_2", 3}}, 2);
    auto screen = open();
    EXPECT_EQ(lastQuery().queryItemValue("start_date"), QStringLiteral("2026-03-30"));
    ASSERT_EQ(screen->rows().size(), 3);
    // Newest first: the other user's, then the open one, then the closed one.
    const register_report::RegisterRow& closed = screen->rows()[2];
    EXPECT_DOUBLE_EQ(closed.total(), 135) << "\"Cash\" in other letters counts nowhere";
    const auto* t = screen->table();
    auto text = [t](int row, int column) { return t->model()->data(t->model()->index(row, column), Qt::DisplayRole).toString(); };
    const MoneyFormat money = MoneyFormat::of(business());
    // Column 4 puts the slip count behind the card sum. Column 5 does the same for cheques, whose
    // count seed() leaves unset, hence "(0)".
    EXPECT_EQ(text(2, 4), money.format(120) + QStringLiteral(" (3)"));
    EXPECT_EQ(text(2, 5), money.format(5) + QStringLiteral(" (0)"));
    EXPECT_FALSE(text(2, 1).isEmpty());
    EXPECT_TRUE(text(1, 1).isEmpty()) << "an open register has no closing time";
    EXPECT_EQ(t->footerTextAt(0), QStringLiteral("Total:"));
    // Cash over all rows: 10 + 7 + 0 = 17. The last column sums the row totals: 135 + 7 + 3 = 145.
    EXPECT_EQ(t->footerTextAt(6), money.format(17));
    EXPECT_EQ(t->footerTextAt(17), money.format(145));
    EXPECT_EQ(screen->pagerLabel()->text(), QStringLiteral("Showing 1 to 3 of 3 entries"));
    EXPECT_EQ(screen->pageIndicator()->text(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    // View on every row; Close only on the signed-in user's open register.
    EXPECT_EQ(screen->actionButtons(0).size(), 1);
    EXPECT_EQ(screen->actionButtons(1).size(), 2);
    EXPECT_EQ(screen->actionButtons(2).size(), 1);

    int closes = 0;
    screen->setCloseDialog([&](QWidget*) { ++closes; });
    // Taken before the click, because opening the screen has already raised the counter; only a
    // higher number proves that the list was read again after the close dialog.
    const auto before = server().stats().requestCount("/desktopapi/api/cash-registers");
    QTest::mouseClick(screen->actionButtons(1).at(1), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    waitUntil([&] { return server().stats().requestCount("/desktopapi/api/cash-registers") > before && !screen->isLoading(); });

    // 60 more make 63 registers. At 25 to a page that is three pages, the last one starting at 2 *
    // 25 + 1 = 51 and holding 13.
    for (int i = 0; i < 60; ++i)
        seed("2026-03-30", "close", {});
    screen->fetch();
    waitUntil([&] { return !screen->isLoading(); });
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    // Waiting for the page number as well makes sure that the second click starts from page 2 and
    // not from page 1.
    waitUntil([&] { return !screen->isLoading() && screen->page() == 2; });
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    waitUntil([&] { return !screen->isLoading() && screen->page() == 3; });
    EXPECT_EQ(screen->pagerLabel()->text(), QStringLiteral("Showing 51 to 63 of 63 entries"));
    EXPECT_EQ(screen->pageIndicator()->text(), QStringLiteral("3 / 3"));
}

// Closed while its registers are read: the screen's read is held until it
// ends, which it does as the client goes (its reply aborted), touching nothing
// of the closed screen; no call is left waiting when the client has gone.
TEST_F(RegisterReportTest, ClosedWhileItsRegistersAreReadItLeavesNoCallWaiting)
{
    server().faults().resetInterrupt();
    // Holds one read for 20 seconds, far longer than the steps below take, so the screen is
    // certain to go while its reply is still due.
    server().addFault(sandbox::FaultRule::delay(20000, "/cash-registers", 1));
    const int before = task_scope::unfinished();
    // Built by hand because open() waits for the end of loading, which is what this test must not
    // reach.
    auto screen = std::make_unique<RegisterReportScreenDesktop>(container());
    screen->show();
    // The rule is good for one request and leaves the list once used, so an empty list means that
    // the read has arrived.
    ASSERT_TRUE(waitUntil([this] { return server().faults().rules().empty(); }, 20000)) << "the read reached the server";
    EXPECT_TRUE(screen->isLoading());
    EXPECT_GT(task_scope::unfinished(), before) << "the screen holds its read";
    // The order is the point of the test: the screen goes first with its read pending, then the
    // container with the client. Swapped, the screen would outlive the container it was built on.
    screen.reset();
    container_.reset();
    // Compared with 0 and not with `before`, since calls that the container had running for other
    // reasons must have ended too.
    EXPECT_EQ(task_scope::unfinished(), 0) << "every call ended with the client";
    // Comes after the check, so that the count of 0 cannot be owed to the delay being cut short.
    server().faults().interrupt();
    // Puts a container back in the place emptied above, so the fixture does not end the test
    // without one.
    container_ = makeContainer();
}

TEST_F(RegisterReportTest, NoRightsWhileThePermissionsAreNotLoaded)
{
    // Dropped before the screen opens. The register seeded next is the signed-in user's own and
    // open, a row that has two buttons in the list test, so their absence here comes from the
    // missing permissions.
    profile_.reset();
    seed("2026-03-30", "open", {{"cash", 7}});
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_FALSE(screen->mayView());
    EXPECT_FALSE(screen->mayClose());
    EXPECT_TRUE(screen->actionButtons(0).isEmpty());
}

TEST_F(RegisterReportTest, EmptyListAndAFailedFetchKeepThePager)
{
    auto screen = open();
    EXPECT_EQ(screen->table()->statusText(), QStringLiteral("No data available in table"));
    EXPECT_EQ(screen->pagerLabel()->text(), QStringLiteral("Showing 0 to 0 of 0 entries"));
    // An empty list still counts as one page: "1 / 1", never "1 / 0", with both buttons off.
    EXPECT_EQ(screen->pageIndicator()->text(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(screen->previousButton()->isEnabled());
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    // Added only after open(), so that the first read succeeds and the failure meets a screen that
    // already has a result.
    server().addFault(sandbox::FaultRule::fail(500, 1, "/cash-registers"));
    screen->fetch();
    waitUntil([&] { return !screen->isLoading(); });
    ASSERT_TRUE(screen->error().has_value());
    EXPECT_TRUE(screen->error()->startsWith(QStringLiteral("Failed to fetch cash registers: "))) << screen->error()->toStdString();
    EXPECT_EQ(screen->table()->statusKind(), QStringLiteral("error"));
}

// The presets are counted in calendar days, so a daylight-saving change in
// the range moves no date (Europe/Berlin went to summer time on 29 March 2026).
TEST_F(RegisterReportTest, DatePresetsAcrossADaylightSavingChange)
{
    // Kept for the end of the test, since TZ belongs to the whole process and not to this fixture.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library take up the changed TZ; it has to happen before the screen works out its
    // first range.
    tzset();
    auto screen = open();
    struct Case {
        const char* key;
        const char* start;
        const char* end;
    };
    // Ranges include today: the 24th to the 30th are 7 dates, the 1st to the 30th are 30. Counting
    // in hours would slip: 24 hours before midnight of 30 March in summer time is 23:00 on the
    // 28th, so "yesterday" would give the wrong day. "this_month" and "this_year" end today, not
    // with the period.
    for (const Case& c : {Case{"yesterday", "2026-03-29", "2026-03-29"}, Case{"last_7_days", "2026-03-24", "2026-03-30"},
                          Case{"last_30_days", "2026-03-01", "2026-03-30"}, Case{"this_month", "2026-03-01", "2026-03-30"},
                          Case{"last_month", "2026-02-01", "2026-02-28"}, Case{"this_year", "2026-01-01", "2026-03-30"},
                          Case{"all", "", ""}, Case{"custom", "", ""}}) {
        // Found by its key and not by its label, so the lookup does not depend on the language.
        choose(screen->rangeFilter(), screen->rangeFilter()->findData(QString::fromLatin1(c.key)));
        waitUntil([&] { return !screen->isLoading(); });
        // queryItemValue() gives an empty string for an item that is not there, which is how "all"
        // and "custom" match their empty dates.
        EXPECT_EQ(lastQuery().queryItemValue("start_date"), QString::fromLatin1(c.start)) << c.key;
        EXPECT_EQ(lastQuery().queryItemValue("end_date"), QString::fromLatin1(c.end)) << c.key;
    }
    // A custom range is sent only once both dates are chosen.
    screen->fromDate()->setDate(QDate(2026, 3, 28));
    waitUntil([&] { return !screen->isLoading(); });
    // Asks for the item itself, because an empty value would look the same as a missing one.
    EXPECT_FALSE(lastQuery().hasQueryItem("start_date"));
    screen->toDate()->setDate(QDate(2026, 3, 29));
    waitUntil([&] { return !screen->isLoading(); });
    EXPECT_EQ(lastQuery().queryItemValue("start_date"), QStringLiteral("2026-03-28"));
    // Goes straight to the function with a January day, to check the step over the year's end: the
    // month before 15 January 2026 begins on 1 December 2025.
    EXPECT_EQ(register_report::dateRange("last_month", QDate(2026, 1, 15), {}, {})->first, QDate(2025, 12, 1));
    // qgetenv() returns an empty array for an unset variable. It is unset again and not written
    // back as empty, since an empty TZ is a setting of its own.
    if (oldTz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    // Without this second call the C library could go on using Berlin time in later tests.
    tzset();
}

// The "From" and "To" labels come and go with their pickers, in every language.
TEST_F(RegisterReportTest, TheDateLabelsShowOnlyWithTheirPickers)
{
    auto screen = open();
    QPushButton* toggle = screen->filtersButton();
    ASSERT_EQ(toggle->text(), QStringLiteral("Filters"));
    // The filters have to be open first: isVisible() is false for a widget inside a hidden parent,
    // so the checks for hidden labels would pass for the wrong reason.
    QTest::mouseClick(toggle, Qt::LeftButton);
    const auto shownLabels = [&] {
        QStringList out;
        // Goes through all labels of the screen by their text, so a stray copy of "From" or "To"
        // would be counted as well.
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->isVisible() && (l->text() == QStringLiteral("From") || l->text() == QStringLiteral("To")))
                out << l->text();
        return out;
    };
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        screen->setLayoutDirection(direction);
        // Each round starts from "today", so the second direction also has to hide what the first
        // one left showing.
        choose(screen->rangeFilter(), screen->rangeFilter()->findData(QStringLiteral("today")));
        EXPECT_FALSE(screen->fromDate()->isVisible());
        EXPECT_TRUE(shownLabels().isEmpty());
        choose(screen->rangeFilter(), screen->rangeFilter()->findData(QStringLiteral("custom")));
        EXPECT_TRUE(screen->fromDate()->isVisible());
        EXPECT_TRUE(screen->toDate()->isVisible());
        EXPECT_EQ(shownLabels().size(), 2);
        // Choosing a range can start a read; it is left to finish before the layout turns or the
        // screen goes.
        waitUntil([&] { return !screen->isLoading(); });
    }
}

TEST_F(RegisterReportTest, ExportHoldsEveryFilteredRegister)
{
    // 130 is more than five pages of 25, so an export of the shown page alone would fall short.
    for (int i = 0; i < 130; ++i)
        seed("2026-03-30", "close", {{"cash", 1}});
    auto screen = open();
    const TableExportData data = awaitTask(screen->exportData());
    EXPECT_EQ(data.title, QStringLiteral("Register Report"));
    // 18 headers match the table's columns 0 to 17; the last holds the row's total, here the
    // single cash sale of 1.
    EXPECT_EQ(data.headers.size(), 18);
    EXPECT_EQ(data.rows.size(), 130);
    EXPECT_DOUBLE_EQ(data.rows[0].last().toDouble(), 1);
}

TEST(RegisterReportRows, TheMethodLinesAndASaleWithADecimalComma)
{
    CashRegister r;
    CashRegisterTransaction t;
    // The amount is text with a decimal comma: "12,5" has to count as 12.5, not as 12 or 125.
    t.amount = QStringLiteral("12,5");
    t.payMethod = QStringLiteral("card");
    t.transactionType = QStringLiteral("sell");
    CashRegisterTransaction custom = t;
    custom.amount = QStringLiteral("3");
    custom.payMethod = QStringLiteral("custom_pay_3");
    r.cashRegisterTransactions = {t, custom};
    const auto row = register_report::RegisterRow::of(r);
    EXPECT_DOUBLE_EQ(row.of("card"), 12.5) << "read as the register totals read it";
    // The label carries spaces on both sides to show that it is trimmed to "Voucher" before use.
    const QJsonObject labels{{"payments", QJsonObject{{"custom_pay_3", "  Voucher "}}}};
    using Lines = QList<std::pair<QString, double>>;
    // Without labels the number in custom_pay_3 goes into the standard name. Just two lines are
    // expected, so methods without sales get none.
    EXPECT_EQ(RegisterReportScreenDesktop::methodLines(S::of(nullptr), row),
              (Lines{{"Card Slips", 12.5}, {"Custom Payment 3", 3}}));
    EXPECT_EQ(RegisterReportScreenDesktop::methodLines(S::of(nullptr), row, labels), (Lines{{"Card Slips", 12.5}, {"Voucher", 3}}));
}

// The server's page of a register when it has one; else the register's own
// figures on this computer, which print as the register report.
TEST_F(RegisterReportTest, TheViewShowsTheServersPageElseTheLocalDetails)
{
    const long long id = seed("2026-03-30", "close", {{"card", 120}, {"cash", 10}});
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 1);
    QString title, html, baseUrl;
    screen->setHtmlViewer([&](QWidget*, const QString& t, const QString& h, const QString& b) {
        title = t;
        html = h;
        baseUrl = b;
    });
    int localViews = 0;
    QStringList localRows;
    QString printedJob;
    // The hook only sets a zero timer, so the click comes from the event loop once the hook has
    // returned. `dialog` is captured by value because the parameter is gone by then; the other
    // names are locals of the test, which is still waiting.
    screen->setLocalViewShown([&](QDialog* dialog) {
        ++localViews;
        QTimer::singleShot(0, dialog, [&, dialog] {
            localRows = dialog->findChild<RegisterFiguresView*>()->rowTexts();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("registerLocalPrint")), Qt::LeftButton);
        });
    });
    // Stands in for the real printing and gets the finished PDF. It closes the local view through
    // another zero timer, so accept() does not run in the middle of the print call.
    setRegisterPrintRunner([&](QWidget* parent, QByteArray pdf, QString job) -> QCoro::Task<void> {
        printedJob = job;
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        QTimer::singleShot(0, parent, [parent] { static_cast<QDialog*>(parent)->accept(); });
        co_return;
    });

    QTest::mouseClick(screen->actionButtons(0).at(0), Qt::LeftButton);
    waitUntil([&] { return !html.isEmpty(); });
    EXPECT_EQ(title, QStringLiteral("Register details"));
    EXPECT_FALSE(baseUrl.isEmpty());
    EXPECT_EQ(localViews, 0);

    // Fails a single request, and only for the details page, so the list itself stays readable and
    // the second click has to fall back to the local figures.
    server().addFault(sandbox::FaultRule::fail(500, 1, "/register-details"));
    QTest::mouseClick(screen->actionButtons(0).at(0), Qt::LeftButton);
    waitUntil([&] { return !printedJob.isEmpty(); });
    EXPECT_EQ(localViews, 1);
    // The name carries the server's id of the register, as returned by seed().
    EXPECT_EQ(printedJob, QStringLiteral("register-report-%1.pdf").arg(id));
    const MoneyFormat money = MoneyFormat::of(business());
    const QString all = localRows.join('|');
    // Total sales are 120 + 10 = 130. The closing amount is the fixed 90 from seed() and does not
    // follow from the sales, and the slips line shows the card sum, not the count of 3.
    for (const QString& line : {QStringLiteral("Card Sales ") + money.format(120), QStringLiteral("Cash Sales ") + money.format(10),
                                QStringLiteral("Card Slips ") + money.format(120), QStringLiteral("Total sales ") + money.format(130),
                                QStringLiteral("Closing amount ") + money.format(90)})
        EXPECT_TRUE(localRows.contains(line)) << line.toStdString() << "\n" << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("To:"))) << "a closed register shows its closing time";
}

// Online the user filter lists the server's users; offline the stored ones.
TEST_F(RegisterReportTest, TheUserFilterListsTheServersUsersElseTheStoredOnes)
{
    const auto items = [](QComboBox* box) {
        QStringList out;
        // Starts at 1 because entry 0 is no user. The waits for count() > 1 rest on the same rule:
        // one entry means that no user has arrived yet.
        for (int i = 1; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    {
        auto screen = open();
        waitUntil([&] { return screen->userFilter()->count() > 1; });
        EXPECT_GT(server().stats().requestCount("/desktopapi/api/user"), 0);
        const QStringList names = items(screen->userFilter());
        EXPECT_EQ(names.size(), 6) << names.join('|').toStdString() << ": the users of business 1 only";
        choose(screen->userFilter(), 2);
        waitUntil([&] { return !screen->isLoading(); });
        // The query must carry the id kept as the entry's data, not the name shown.
        EXPECT_EQ(lastQuery().queryItemValue("user_ids"), screen->userFilter()->itemData(2).toString());
    }
    // Stored only now, after the online part. The lists below are compared as a whole, so a name
    // left over from the server would fail them.
    db().runBlocking([](Connection& c) {
        User u;
        u.id = 7;
        u.firstName = QStringLiteral("Stored");
        u.lastName = QStringLiteral("Cashier");
        usersTable.insert(c, UserRepository::toCompanion(u));
    });
    {
        // The server's list fails: the stored users stand in.
        server().addFault(sandbox::FaultRule::fail(500, 1, "/user"));
        auto screen = open();
        waitUntil([&] { return screen->userFilter()->count() > 1; });
        EXPECT_EQ(items(screen->userFilter()), QStringList{QStringLiteral("Stored Cashier")});
    }
    // Switched before the screen is built, so that its first question for users already finds the
    // connection gone.
    online_ = false;
    const auto asked = server().stats().requestCount("/desktopapi/api/user");
    auto screen = open();
    waitUntil([&] { return screen->userFilter()->count() > 1; });
    EXPECT_EQ(items(screen->userFilter()), QStringList{QStringLiteral("Stored Cashier")});
    EXPECT_EQ(server().stats().requestCount("/desktopapi/api/user"), asked) << "offline the server is not asked";
}

// The screen's texts follow the UI language.
TEST_F(RegisterReportTest, TheTextsFollowTheLanguage)
{
    seed("2026-03-30", "open", {{"cash", 7}});
    auto screen = open();
    screen->setLocale(QLocale(QStringLiteral("ar")));
    const S& ar = S::of(screen.get());
    // Guards the checks below: were the Arabic text missing, both sides of the comparisons could
    // be the same English word and pass without any translation.
    ASSERT_NE(l10n::tr(screen.get(), QStringLiteral("Previous")), QStringLiteral("Previous"));
    EXPECT_EQ(screen->previousButton()->text(), l10n::tr(screen.get(), QStringLiteral("Previous")));
    EXPECT_EQ(screen->nextButton()->text(), l10n::tr(screen.get(), QStringLiteral("Next")));
    EXPECT_EQ(screen->refreshButton()->text(), l10n::tr(screen.get(), QStringLiteral("Refresh")));
    EXPECT_EQ(screen->titleLabel()->text(), ar.registerReport());
    EXPECT_EQ(screen->actionButtons(0).at(0)->text(), ar.registerReport_view());
    // There is a second button only because the seeded register is open and belongs to the
    // signed-in user.
    EXPECT_EQ(screen->actionButtons(0).at(1)->text(), ar.registerReport_close());
    EXPECT_EQ(screen->table()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), ar.registerReport_openTime());
    EXPECT_EQ(screen->pagerLabel()->text(), l10n::trShowing(screen.get(), 1, 1, 1));
}

// --- pictures -------------------------------------------------------------------

TEST_F(RegisterReportTest, Screenshots)
{
    // The pictures are made on demand only; without a folder the test counts as skipped, not as
    // passed.
    if (shotDir().isEmpty())
        GTEST_SKIP() << "POS_SCREENSHOT_DIR not set";
    QDir().mkpath(shotDir());
    seed("2026-03-30", "close", {{"card", 120}, {"cash", 310.25}});
    seed("2026-03-30", "open", {{"cash", 42}});
    // Keeps the register state between the screens.
    const ProviderSubscription keep = container().listen<CashRegisterNotifier>(cashRegisterProvider, [](CashRegisterNotifier&) {});
    waitForRegisterState();
    struct Shot {
        const char* name;
        bool dark;
        const char* language;
    };
    for (const Shot& shot : {Shot{"light", false, "en"}, Shot{"dark", true, "en"}, Shot{"arabic", false, "ar"},
                            Shot{"arabic_dark", true, "ar"}}) {
        AppTheme::apply(*qApp, shot.dark);
        const QLocale locale(QString::fromLatin1(shot.language));
        // Locale, direction and theme are set for the whole application before a screen is built,
        // so each one starts in the look of its shot.
        QLocale::setDefault(locale);
        QApplication::setLayoutDirection(locale.textDirection());
        l10n::broadcastLanguageChange();
        auto save = [&](QWidget& w, const char* what) {
            // A few rounds of the event loop let pending layout and paint work finish before the
            // grab. The file is named by screen and shot, for example
            // "open_register_arabic_dark.png".
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            w.grab().save(QDir(shotDir()).filePath(QStringLiteral("%1_%2.png").arg(QString::fromLatin1(what), QString::fromLatin1(shot.name))));
        };
        {
            OpenRegisterScreenDesktop screen(container());
            screen.resize(900, 640);
            screen.show();
            // The amount is typed only once a location has been chosen, so the picture shows a
            // form that is ready.
            waitUntil([&] { return screen.selectedLocationId().has_value(); });
            QTest::keyClicks(screen.amountField(), QStringLiteral("100"));
            save(screen, "open_register");
        }
        {
            auto report = open();
            report->filtersButton()->setChecked(true);
            save(*report, "register_report");
            // The other end of the table: the totals and the row actions.
            QScrollBar* across = report->table()->view()->horizontalScrollBar();
            across->setValue(across->maximum());
            save(*report, "register_report_actions");
            // Scrolled back, so that the report is at its starting end again when the details are
            // opened.
            across->setValue(0);
            // The register's own details, when the server has no page for it.
            server().addFault(sandbox::FaultRule::fail(500, 1, "/register-details"));
            bool shown = false;
            report->setLocalViewShown([&](QDialog* dialog) {
                // Runs from the event loop after the hook has returned. `shown` is set before
                // accept(), and the wait below ends on it.
                QTimer::singleShot(0, dialog, [&, dialog] {
                    dialog->adjustSize();
                    save(*dialog, "register_local_details");
                    shown = true;
                    dialog->accept();
                });
            });
            // Row 1 is the closed register: it was seeded first and the list shows the newest on
            // top.
            QTest::mouseClick(report->actionButtons(1).at(0), Qt::LeftButton);
            waitUntil([&] { return shown; });
        }
        waitForRegisterState();
        {
            CloseRegisterDialogDesktop dialog(container());
            dialog.show();
            // Before the figures arrive the dialog has another body, and a grab at that point
            // would picture that one.
            waitUntil([&] { return dialog.body() == RegisterDialogBase::Body::Figures; });
            dialog.adjustSize();
            save(dialog, "close_register");
        }
        {
            CashRegisterDetailsDialogDesktop dialog(container());
            dialog.show();
            waitUntil([&] { return dialog.body() == RegisterDialogBase::Body::Figures; });
            dialog.adjustSize();
            save(dialog, "register_details");
        }
    }
    // These settings outlive the test. Left as they are after the last shot, dark and Arabic, they
    // would reach later tests that compare English texts.
    AppTheme::apply(*qApp, false);
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
