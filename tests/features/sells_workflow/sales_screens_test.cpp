// The sales screens: the row menu for every list kind, right and row state;
// the payment dialog's prefill and amount rule; the sales list against the
// sandbox (query, pager, delete sent once); and screenshots on request.

#include "features/business_locations/providers/business_location_providers.h"
#include "core/widgets/info_bar.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "core/sync/sync_registry.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/schema/app_schema.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"
#include "features/sells_workflow/sync/sale_workflow_sync_handler.h"
#include "features/sells_workflow/views/add_payment_dialog.h"
#include "features/sells_workflow/views/sale_row_menu.h"
#include "features/sells_workflow/views/sales_list_screen_desktop.h"
#include "features/sells_workflow/views/sell_details_screen_desktop.h"
#include "features/sells_workflow/views/sells_screen_desktop.h"
#include "features/sells_workflow/models/sell_filter.h"
#include "sandbox_server/routes/sells_workflow.h"
#include "test_support/list_screens.h"
#include "test_support/controls_in_view.h"
#include "core/l10n/interface_locale.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/ui_texts.h"
#include "workflow_screens_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Turns a menu into plain strings, with a bar for each separator, so that wording, order and
// grouping are all checked by one comparison.
QStringList texts(const QList<SaleMenuEntry>& entries)
{
    QStringList out;
    for (const SaleMenuEntry& e : entries)
        out << (e.action == SaleMenuEntry::Action::separator ? QStringLiteral("|") : e.text);
    return out;
}

TEST(SaleRowMenuTest, EntriesFollowKindRightsAndState)
{
    const SalesPermissions admin({}, true, false);
    const SalesPermissions none;
    const SalesPermissions printer({QStringLiteral("print_invoice")}, false, false);
    // This sale still has something due and carries an invoice link, which is what brings in Add
    // Payment and View invoice URL. The paid sale below has neither.
    const SaleListRow finalAt5(QJsonObject{{"id", 9}, {"status", "final"}, {"location_id", 5}, {"payment_status", "due"},
                                           {"invoice_url", "https://x/invoice/9"}});
    const SaleListRow paidAt3(QJsonObject{{"id", 9}, {"status", "final"}, {"location_id", 3}, {"payment_status", "paid"}});
    const SaleListRow proforma(QJsonObject{{"id", 9}, {"status", "draft"}, {"sub_status", "proforma"}});
    const SaleListRow quotation(QJsonObject{{"id", 9}, {"status", "draft"}, {"sub_status", "quotation"}});
    // The context holds the layout ids at hand and whether the point of sale may be used. Both
    // contexts allow it; the last case below turns it off and loses Edit.
    SaleMenuContext layouts{{1, 2, 4, 5}, true};
    SaleMenuContext noLayouts{{}, true};

    struct Case {
        const char* name;
        SalesListKind kind;
        SalesPermissions permissions;
        SaleListRow row;
        SaleMenuContext context;
        QStringList expected;
    };
    // Location 5 has entries of its own when its layouts are at hand: with and without header,
    // label and delivery note. Without them it falls back to the plain Print Invoice, which the
    // sale at location 3 gets even though the layouts are there. Separators are not tidied away:
    // with no rights a lone bar is left, and with printing alone there is one on either side.
    const Case cases[] = {
        {"admin, location 5 with its layouts", SalesListKind::allSales, admin, finalAt5, layouts,
         {"View", "Edit", "Delete", "Edit Shipping", "|", "Print Invoice (With header)", "Print Invoice (Without header)",
          "Print Label", "Packing Slip", "Delivery Note", "|", "Add Payment", "View Payments", "Sell Return", "View invoice URL"}},
        {"location 5 without those layouts prints with the default", SalesListKind::allSales, admin, finalAt5, noLayouts,
         {"View", "Edit", "Delete", "Edit Shipping", "|", "Print Invoice", "Packing Slip", "|", "Add Payment", "View Payments",
          "Sell Return", "View invoice URL"}},
        {"paid at another location", SalesListKind::pos, admin, paidAt3, layouts,
         {"View", "Edit", "Delete", "Edit Shipping", "|", "Print Invoice", "Packing Slip", "|", "View Payments", "Sell Return"}},
        {"shipments stop after printing", SalesListKind::shipments, admin, paidAt3, layouts,
         {"View", "Edit Shipping", "|", "Print Invoice", "Packing Slip"}},
        {"no rights: a lone separator", SalesListKind::allSales, none, finalAt5, layouts, {"|"}},
        {"printing alone", SalesListKind::allSales, printer, paidAt3, layouts, {"|", "Print Invoice", "Packing Slip", "|"}},
        {"a draft without print right prints nothing", SalesListKind::drafts, none, proforma, layouts, {"View"}},
        {"a proforma draft for an admin", SalesListKind::drafts, admin, proforma, layouts, {"View", "Edit", "Print", "Delete"}},
        {"a quotation without link", SalesListKind::quotations, admin, quotation, layouts,
         {"View", "Edit", "Print", "Convert to Proforma", "Delete", "Copy Quotation"}},
        {"no editing without the point of sale", SalesListKind::drafts, admin, proforma, SaleMenuContext{{}, false},
         {"View", "Print", "Delete"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(saleRowMenu(c.kind, c.permissions, c.row, c.context)), c.expected) << c.name;

    // The order of the entries is fixed: with header, without header, label, packing slip,
    // delivery note. The first two print with layouts 4 and 2, and the last two are told apart by
    // their flags.
    const QList<SaleMenuEntry> printing = salePrintEntries(finalAt5, layouts);
    EXPECT_EQ(printing.at(0).layoutId, 4);
    EXPECT_EQ(printing.at(1).layoutId, 2);
    EXPECT_TRUE(printing.at(3).packingSlip);
    EXPECT_TRUE(printing.at(4).deliveryNote);
}

TEST(AddPaymentDialogTest, PrefillAndAmountRule)
{
    EXPECT_EQ(AddPaymentDialog::prefillOf(12.5), "12.50");
    // Rounding would turn 9.999999 into 10.00, which is more than the sum due, so the digits
    // beyond the second are cut off and 9.99 is offered.
    EXPECT_EQ(AddPaymentDialog::prefillOf(9.999999), "9.99"); // never more than is owed
    // The dialog must accept its own suggestion, or pressing the button without typing would give
    // an error.
    EXPECT_EQ(AddPaymentDialog::amountError(AddPaymentDialog::prefillOf(9.999999), 9.999999), std::nullopt);

    struct Case {
        const char* text;
        double due;
        std::optional<QString> error;
        double amount;
    };
    // The comma is read in two ways. Alone with one digit after it, it is the decimal sign, so
    // 12,5 gives 12.5; before a point, or more than once, it parts thousands, so 1,234.50 gives
    // 1234.5. Text that is no number parses as 0 and so gets the message about a positive amount,
    // while an empty field has its own. Paying exactly what is due is allowed: 20.00 passes and
    // 20.01 does not.
    const Case cases[] = {
        {"12,5", 20, std::nullopt, 12.5},
        {"1,234.50", 2000, std::nullopt, 1234.5},
        {"1,234,567", 2000000, std::nullopt, 1234567},
        {"", 20, QStringLiteral("Amount is required"), 0},
        {"abc", 20, QStringLiteral("Amount must be positive"), 0},
        {"-3", 20, QStringLiteral("Amount must be positive"), -3},
        {"20.00", 20, std::nullopt, 20},
        {"20.01", 20, QStringLiteral("Amount cannot be more than due amount"), 20.01},
    };
    // Parsing and judging are checked apart: -3 and 20.01 are read as the numbers they are, and it
    // is the rule that turns them down.
    for (const Case& c : cases) {
        EXPECT_EQ(AddPaymentDialog::amountError(QString::fromLatin1(c.text), c.due), c.error) << c.text;
        EXPECT_DOUBLE_EQ(AddPaymentDialog::parseAmount(QString::fromLatin1(c.text)), c.amount) << c.text;
    }
}

class SalesScreensTest : public WorkflowScreensTest
{
protected:
    // The sales are written straight into the server's database before the client connects, so its
    // first read already finds them.
    void beforeConnecting() override
    {
        server().database().transaction([](SQLite::Database& d) { sandbox::seedWorkflowSales(d, 120); });
    }

    // Gives back a list that has finished its first load, and the caller owns it. The wait uses
    // EXPECT, because the ASSERT macros can only be used in functions that return nothing; after a
    // timeout the screen is still returned and the caller's own checks fail next.
    std::unique_ptr<SalesListScreenDesktop> openList(SalesListKind kind)
    {
        auto screen = std::make_unique<SalesListScreenDesktop>(container(), kind);
        // The seeded sales reach back some days from now: just after midnight
        // the list's own "today" would hold none of them.
        screen->setDatePreset(QStringLiteral("all"));
        screen->resize(1400, 800);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->hasLoaded() && !screen->isLoading(); }, 15000));
        return screen;
    }

    // Every read the list asked for (a page it no longer shows too) and the
    // offline-copy refresh an answer starts have ended: a read still out when
    // the client goes is never resumed.
    void letReadsEnd(const SalesListScreenDesktop& screen)
    {
        // Both must be quiet at the same moment: the screen's own reads and the refresh that the
        // gateway runs in the background.
        const WorkflowGateway& gateway = container().read(workflowGatewayProvider);
        EXPECT_TRUE(waitUntil([&] { return screen.readsInFlight() == 0 && !gateway.isRefreshing(); }, 15000));
    }
};

TEST_F(SalesScreensTest, ListLoadsPagesAndSendsItsQuery)
{
    auto screen = openList(SalesListKind::allSales);
    screen->setDatePreset(QStringLiteral("all"));
    // The load counter is noted before the fetch. Waiting for isLoading to be false would not be
    // enough, as that also holds before the new read has begun.
    const int loads = screen->loads();
    screen->fetch();
    ASSERT_TRUE(waitUntil([&] { return screen->loads() > loads && !screen->isLoading(); }, 15000));
    EXPECT_FALSE(screen->error().has_value()) << screen->error().value_or("").toStdString();
    EXPECT_EQ(screen->total(), 116); // 114 new final sales and two demo ones
    // At 50 rows to a page, 116 sales make three pages: 50, 50 and 16.
    EXPECT_EQ(screen->rows().size(), 50u);
    EXPECT_EQ(screen->lastPage(), 3);
    EXPECT_EQ(screen->pagerLabel()->text(), "Showing 1 to 50 of 116 entries");
    EXPECT_FALSE(screen->previousButton()->isEnabled());

    // The next page through the real button.
    const int before = screen->loads();
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->loads() > before && !screen->isLoading(); }, 15000));
    EXPECT_EQ(screen->page(), 2);
    EXPECT_EQ(screen->pagerLabel()->text(), "Showing 51 to 100 of 116 entries");

    // Drafts: the kind's list, and filters the drafts panel hides do not filter.
    screen->setPaymentStatusFilter(QStringLiteral("paid"));
    screen->setKind(SalesListKind::drafts);
    // The payment filter was set while all sales were shown. The drafts panel has no such field,
    // so sending it would narrow the list by something the user cannot see.
    const QJsonObject q = screen->query();
    EXPECT_EQ(q.value("list").toString(), "draft");
    EXPECT_FALSE(q.contains("payment_status"));
    EXPECT_EQ(q.value("sort_dir").toString(), "desc");

    // A search of blanks sends nothing; a date preset sends both days.
    screen->searchBox()->setText("   ");
    screen->setDatePreset(QStringLiteral("last_7_days"));
    const QJsonObject q2 = screen->query();
    EXPECT_FALSE(q2.contains("search"));
    EXPECT_EQ(q2.value("end_date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    // Today is one of the seven days, so the range begins six days back: a range that ends on the
    // 15th starts on the 9th.
    EXPECT_EQ(q2.value("start_date").toString(), QDate::currentDate().addDays(-6).toString("yyyy-MM-dd"));
    screen->setDatePreset(QStringLiteral("custom"));
    // With the last day still missing, the range is not half applied: the query carries no start
    // date and the range itself is empty.
    screen->setCustomDates(QDate(2026, 1, 1), std::nullopt);
    EXPECT_FALSE(screen->query().contains("start_date"));
    EXPECT_EQ(screen->dateRange(QDate(2026, 1, 15)), std::nullopt);
    screen->setDatePreset(QStringLiteral("last_month"));
    // The month before is worked out across the turn of the year: from 15 January 2026 it runs
    // from 1 to 31 December 2025.
    EXPECT_EQ(screen->dateRange(QDate(2026, 1, 15)), (std::pair<QString, QString>{"2025-12-01", "2025-12-31"}));
    // The fetches, the page click and the changes of filter may each have started a read, and
    // these have to end before the screen and the client go.
    letReadsEnd(*screen);
}

// Shown from the offline copy, because the computer counted as offline or
// because a read was cut in a flap, the list reads the server's page again by
// itself once the connection returns.
TEST_F(SalesScreensTest, TheListLeavesItsOfflineCopyWhenTheConnectionReturns)
{
    // Two ways into the offline copy: in the first round the client knows it has no connection, in
    // the second it believes it is online while every read of the list is dropped.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "a read cut while online" : "offline when it opened");
        if (cut)
            server().addFault(sandbox::FaultRule::drop(-1, "/sells-list"));
        else
            setConnected(false);
        auto screen = openList(SalesListKind::allSales);
        // The load that openList waited for ended with the copy kept here, so the list counts as
        // loaded and as offline at once.
        ASSERT_TRUE(screen->isOffline());
        EXPECT_TRUE(screen->offlineBar()->isVisibleTo(screen.get()));

        server().clearFaults();
        // In the round with the cut read the client never went offline. It is taken down here so
        // that the return of the connection below is a real change in both rounds.
        if (cut)
            setConnected(false);
        // Marks where the server's log stands, so that only requests made after the return are
        // searched.
        const std::size_t before = server().stats().requests().size();
        setConnected(true);
        // Nothing is clicked or fetched in between: the list has to notice the connection by
        // itself.
        ASSERT_TRUE(waitUntil([&] { return !screen->isOffline() && !screen->isLoading(); }, 15000));
        EXPECT_FALSE(screen->offlineBar()->isVisibleTo(screen.get()));
        EXPECT_EQ(screen->total(), 116);
        bool asked = false;
        for (std::size_t i = before; i < server().stats().requests().size(); ++i)
            asked = asked || server().stats().requests()[i].path.find("/sells-list") != std::string::npos;
        // Looking right is not enough, as rows kept here could look the same; the server must have
        // been asked again.
        EXPECT_TRUE(asked);
        letReadsEnd(*screen);
    }
}

// Each list of sales, failed three times in a row until the program counts
// the server gone, reads the server's list again by itself once it is back,
// without a press of Refresh; and none shows the offline copy's bar over an
// error with no rows on the way.
TEST_F(SalesScreensTest, EachSalesListReadsAgainWhenTheServerReturnsAfterThreeFailures)
{
    // What the test needs of one list.
    struct Probe {
        // Keeps the screen alive as long as the probe, because the functions below hold only a
        // plain pointer to it.
        std::shared_ptr<QWidget> screen;
        std::function<void()> refresh;
        std::function<bool()> busy;
        std::function<bool()> failedOrCopy; // an error, or rows read from this computer
        // True when the bar of the offline copy stands over an error without any rows, a state
        // that must not show up at any point.
        std::function<bool()> copyOverEmptyError;
        std::function<QString()> state;
    };
    const auto shellProbe = [this](SalesListKind kind) {
        std::shared_ptr<SalesListScreenDesktop> list = openList(kind);
        // The functions capture this plain pointer and not the shared one, and the probe that
        // carries them owns the screen. They must not be called once the probe is gone.
        SalesListScreenDesktop* l = list.get();
        return Probe{list,
                     [l] { l->fetch(); },
                     [l] { return l->isLoading() || l->readsInFlight() > 0; },
                     [l] { return l->error().has_value() || l->isOffline(); },
                     [l] {
                         // All three must hold together: an error, the bar on view and an empty
                         // table. The bar over rows that were read from this computer is the
                         // normal case.
                         return l->error().has_value() && l->offlineBar()->isVisibleTo(l)
                                && l->tableWidget()->model()->rowCount() == 0;
                     },
                     [l] { return l->stateName() + (l->isOffline() ? QStringLiteral(" (offline copy)") : QString()); }};
    };
    const auto tillProbe = [this] {
        auto screen = std::make_shared<SellsScreenDesktop>(container());
        SellsScreenDesktop* s = screen.get();
        s->resize(1200, 700);
        s->show();
        // The till's screen has no load counter to wait on, so the wait is for rows on view with
        // no load running.
        EXPECT_TRUE(waitUntil([s] { return s->contentKind() == QLatin1String("rows") && !s->state().isLoading; }, 15000));
        // The till's list has no offline bar: it says an error, or lists the sales kept here.
        return Probe{screen,
                     [s] { s->refresh(); },
                     [s] { return s->state().isLoading; },
                     [s] { return s->contentKind() == QLatin1String("error") || s->state().fromLocalStore; },
                     [] { return false; },
                     [s] { return s->contentKind() + (s->state().fromLocalStore ? QStringLiteral(" (kept here)") : QString()); }};
    };
    // The screen is opened through a function and not stored ready-made, so that each one starts
    // only in its own turn, with faults cleared and the connection up.
    struct Case {
        const char* name;
        std::string path;
        std::function<Probe()> open;
    };
    const Case cases[] = {
        {"all sales", "/sells-list", [&] { return shellProbe(SalesListKind::allSales); }},
        {"the point of sale's sales", "/sells-list", [&] { return shellProbe(SalesListKind::pos); }},
        {"the till's recent sales", "/new_sell", tillProbe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearFaults();
        setConnected(true);
        Probe list = c.open();
        // The list must start on the server's rows. Otherwise the check at the end could not tell
        // a recovery from a list that had never failed.
        ASSERT_FALSE(list.failedOrCopy()) << list.state().toStdString();

        // Failing until cleared: a read the server's other answers start meets the fault too.
        server().addFault(sandbox::FaultRule::fail(500, -1, c.path).onlyFor("GET"));
        // Each round waits until its read has ended in an error or in the local copy before the
        // next is asked for, so that the failures follow one another.
        for (int i = 0; i < 3; ++i) {
            list.refresh();
            ASSERT_TRUE(waitUntil([&] { return !list.busy() && list.failedOrCopy(); }, 15000)) << list.state().toStdString();
            EXPECT_FALSE(list.copyOverEmptyError()) << "failure " << i + 1;
        }
        // Three failures: the program counts the server gone; then it answers again.
        setConnected(false);
        // The fault goes while the connection is still down, so the first read after the return
        // already meets a working server.
        server().clearFaults();
        // The failed reads are in this count already, so a higher number later can only come from
        // a new request.
        const int before = server().stats().requestCount(c.path, "GET");
        setConnected(true);
        // A new request alone does not do: it must also have ended, and the list must show neither
        // an error nor the copy kept here.
        EXPECT_TRUE(waitUntil([&] {
            return server().stats().requestCount(c.path, "GET") > before && !list.busy() && !list.failedOrCopy();
        }, 15000)) << "read again without Refresh; now " << list.state().toStdString();
        EXPECT_FALSE(list.copyOverEmptyError());
        // The cast gives null for the till's screen, which is of another type, so only the two
        // lists that can count their reads are waited for.
        if (auto* shell = qobject_cast<SalesListScreenDesktop*>(list.screen.get()))
            letReadsEnd(*shell);
    }
}

// Beside the open pane of a 1366-pixel window the list keeps its right-hand
// controls in view, its filters open: only its table scrolls.
TEST_F(SalesScreensTest, TheListFitsBesideThePaneOfALaptopScreen)
{
    auto screen = openList(SalesListKind::allSales);
    // This leaves 1086 pixels for the list.
    const int width = 1366 - 280;
    screen->filtersButton()->click();
    // In a right-to-left layout the controls change sides, so what fits one way has to be measured
    // again the other way.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        screen->setLayoutDirection(direction);
        // Checked before the resize: a layout that asks for more than 1086 pixels could not shrink
        // to the width set next.
        EXPECT_LE(screen->minimumSizeHint().width(), width);
        screen->resize(width, 760);
        // Lets the layout settle, since the positions are measured right after.
        QCoreApplication::processEvents();
        expectControlsInView(screen.get());
    }
}

// In Arabic nothing of the list's own is left in English: title, filters,
// toolbar, export buttons, column titles, row actions, totals and pager.
TEST_F(SalesScreensTest, ListInArabicLeavesNoEnglish)
{
    // The locale is a setting of the whole process. The destructor puts English back even when an
    // ASSERT leaves the test early, so the tests that run later do not find an Arabic screen.
    struct DefaultLocale {
        DefaultLocale() { QLocale::setDefault(l10n::interfaceLocale(u"ar")); }
        ~DefaultLocale() { QLocale::setDefault(QLocale(QLocale::English)); }
    } arabic;
    // Opened only after the locale is set, so that texts chosen while the screen is built are
    // Arabic too. Being declared later, the screen also goes before the locale is put back.
    auto screen = openList(SalesListKind::allSales);
    screen->setDatePreset(QStringLiteral("all"));
    screen->filtersButton()->setChecked(true);
    screen->fetch();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->total() > 2; }, 15000));
    // Gathers the English texts still found on the screen, so that a failure lists each one on its
    // own line.
    const QStringList left = englishLeftIn(screen.get());
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(screen->pagerLabel()->text(), QStringLiteral("عرض السجلات 1 إلى 50 من أصل %1").arg(screen->total()));
    EXPECT_EQ(screen->filtersButton()->text(), QStringLiteral("عوامل التصفية"));
    letReadsEnd(*screen);
}

TEST_F(SalesScreensTest, DeletingASaleCallsTheServerOnce)
{
    auto screen = openList(SalesListKind::allSales);
    ASSERT_FALSE(screen->rows().empty());
    // A copy and not a reference, so that it stays valid whatever the list does with its rows
    // after the delete.
    const SaleListRow row = screen->rows().front();
    const std::string path = "/sell/" + std::to_string(row.id());
    // The task stops at the confirmation dialog. It is started here and awaited only after the
    // button has been pressed; awaiting it first would wait for an answer nobody gives.
    auto task = screen->deleteSale(row);
    // Confirm through the dialog's own button.
    QPushButton* confirm = nullptr;
    // The dialog is found among the visible windows of the application and its button by the
    // English text, so this works only under the English locale.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                for (QPushButton* b : d->findChildren<QPushButton*>())
                    if (b->text() == "Delete")
                        confirm = b;
        return confirm != nullptr;
    }));
    QTest::mouseClick(confirm, Qt::LeftButton);
    awaitTask(std::move(task));
    // Exactly one request: a second press or a silent retry would show up here.
    EXPECT_EQ(server().stats().requestCount(path, "DELETE"), 1);
    // The sale stays in the table and is only marked with the time of deletion, so the test looks
    // for the mark and not for a missing row.
    EXPECT_TRUE(serverRow("SELECT deleted_at FROM transactions WHERE id = ? AND deleted_at IS NOT NULL", {static_cast<long long>(row.id())}).has_value());
}

// Add Payment from a row's actions: the payment reaches the server once, the
// sale's status and paid amount follow, and a refusal is shown.
TEST_F(SalesScreensTest, AddPaymentFromTheActionsIsBookedOnceAndARefusalIsShown)
{
    auto screen = openList(SalesListKind::allSales);
    // Takes the first sale that is unpaid and owes more than 5. The 2.00 paid below then leaves a
    // rest, so the status becomes partial and not paid, and the 1.00 after it is still within the
    // sum due.
    std::optional<SaleListRow> found;
    for (const SaleListRow& r : screen->rows())
        if (r.paymentStatus() == QStringLiteral("due") && r.sellDue() > 5 && !found)
            found = r;
    ASSERT_TRUE(found.has_value());
    const SaleListRow row = *found;
    const long long id = row.id();
    const std::string path = "/sell/" + std::to_string(id) + "/add-payment";
    // Asks the server's own table and not the screen. The sum falls back to 0 for a sale without
    // payments, so there is a number to compare in each case.
    const auto paidOnServer = [&] {
        return serverRow("SELECT COALESCE(SUM(amount), 0) AS paid FROM transaction_payments WHERE transaction_id = ?", {id})
            ->value("paid")
            .toDouble();
    };
    const double paidBefore = paidOnServer();
    // Types an amount and presses the dialog's button as a user would. The ASSERT inside leaves
    // only this function and not the test, so the checks after the call still run.
    const auto payThroughTheDialog = [&](const QString& amount) {
        auto task = screen->addPayment(row);
        AddPaymentDialog* dialog = nullptr;
        // The search is repeated on each turn of the wait, because the dialog appears only some
        // time after the task has started.
        ASSERT_TRUE(waitUntil([&] { return (dialog = screen->findChild<AddPaymentDialog*>()) && dialog->isVisible(); }));
        dialog->amountField()->setText(amount);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        awaitTask(std::move(task));
    };

    payThroughTheDialog(QStringLiteral("2.00"));
    EXPECT_EQ(server().stats().requestCount(path, "POST"), 1);
    // Compared with the sum before, as the seeded sale may already have payments of its own.
    EXPECT_DOUBLE_EQ(paidOnServer(), paidBefore + 2.0);
    EXPECT_EQ(serverRow("SELECT payment_status FROM transactions WHERE id = ?", {id})->value("payment_status").toString(),
              QStringLiteral("partial"));

    // The fault strikes once and on this sale's payment path only. The amount is valid, so the
    // dialog lets it through and the refusal is the server's.
    server().addFault(sandbox::FaultRule::fail(422, 1, path));
    payThroughTheDialog(QStringLiteral("1.00"));
    // Two in all, one from each payment: the refused request did reach the server and was not sent
    // again, and the paid sum stays where the first payment left it.
    EXPECT_EQ(server().stats().requestCount(path, "POST"), 2);
    EXPECT_DOUBLE_EQ(paidOnServer(), paidBefore + 2.0);
    bool refusalShown = false;
    // The search covers the whole window, as the bar need not be a child of the list itself.
    for (InfoBar* bar : screen->window()->findChildren<InfoBar*>())
        refusalShown = refusalShown || bar->title() == QStringLiteral("Error");
    EXPECT_TRUE(refusalShown);
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots-workflow ./test_feature_sells_workflow --gtest_filter=*Screenshots*
TEST_F(SalesScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    // Without a target folder the test is reported as skipped, so an ordinary run neither renders
    // nor writes anything.
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    // Any final sale would do for the details page; the one with the highest id is taken.
    const qint64 saleId = serverRow("SELECT MAX(id) AS id FROM transactions WHERE status = 'final'")->value("id").toInteger();
    forEachLook([&](const QString& theme, const char* lang) {
        // Set before the screens of this look are built, as each language gets its own set of
        // them.
        QLocale::setDefault(l10n::interfaceLocale(QString::fromLatin1(lang)));
        auto shoot = [&](QWidget& w, const QString& name) { saveScreenshot(&w, out, name, theme, lang); };
        auto list = openList(SalesListKind::allSales);
        list->setDatePreset("all");
        list->filtersButton()->setChecked(true);
        list->fetch();
        waitUntil([&] { return !list->isLoading() && list->total() > 2; }, 15000);
        list->resize(1366, 768);
        shoot(*list, "sales_list");
        auto drafts = openList(SalesListKind::drafts);
        drafts->setDatePreset("all");
        drafts->fetch();
        waitUntil([&] { return !drafts->isLoading() && !drafts->rows().empty(); }, 15000);
        shoot(*drafts, "drafts_list");
        SellDetailsScreenDesktop details(container(), saleId);
        details.resize(1200, 900);
        details.show();
        // The details arrive after the window is shown, so the picture waits until the sale is
        // there.
        waitUntil([&] { return details.sale().has_value(); }, 15000);
        shoot(details, "sell_details");
        // The dialog is given a sum due directly and needs no sale behind it. It is opened with
        // show(), which does not block, so the picture can be taken on the next line.
        AddPaymentDialog dialog(container(), 42.5, salesMoneyFormat(container()));
        dialog.show();
        shoot(dialog, "add_payment");
    });
    // Puts English back after the last look, for the tests that run later in the same process.
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace
