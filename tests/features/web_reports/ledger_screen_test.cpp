// A contact's ledger: the request without and with a date range, the dialog
// that picks one, the failure text, the grid's cells, and, against the
// sandbox, balances that agree with the sales and payments made there.
// Screenshots on request (MORQUENT_SCREENSHOT_DIR).

#include "../../core/online_resource/fake_resource_server.h"

#include "core/feature_registry/feature_registry.h"
#include "core/http/api_client.h"
#include "core/http/api_session.h"
#include "core/http/offline_warmup.h"
#include "core/l10n/language.h"
#include "core/navigation/models/web_report_def.h"
#include "core/navigation/navigation_screens.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/schema/app_schema.h"
#include "core/widgets/optional_date_box.h"
#include "features/web_reports/views/ledger_screen_desktop.h"
#include "test_support/list_screens.h"
#include "test_support/sandbox_fixture.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Enough of a contact for the screen: the id goes into the request's path, as in
// /contacts/7/ledger.
Contact contactNumbered(qint64 id)
{
    Contact c;
    c.id = id;
    c.name = QStringLiteral("Walk-In Customer");
    return c;
}

// The three rows differ in their gaps: no reference, a space in place of the T in the date, no
// date at all. The balance runs on from row to row: 100, then 100 + 250.5 = 350.5, then 350.5 -
// 400 = -49.5, which is also the balance due.
const char* kLedger = R"({"data":{"ledger":[
    {"transactionDate":"2026-03-14T10:15:00","type":"Opening Balance","debit":100,"credit":0,"balance":100},
    {"transactionDate":"2026-03-15 09:00:00","refNo":"INV-1","type":"Sell","debit":250.5,"credit":0,"balance":350.5},
    {"type":"Payment","refNo":"SP-1","debit":0,"credit":400,"balance":-49.5}],
  "beginningBalance":100,"balanceDue":-49.5}})";

// Runs the screen over scripted HTTP answers. Its server_ hides the base class's member of the
// same name, so in these tests server_ is the fake and not the sandbox server.
class LedgerScreenTest : public SandboxTest
{
protected:
    LedgerScreenTest() { setup_.schema = app_schema::schema(); }
    void configure(ProviderContainer& container) override { container.overrideWith(dioProvider, fakeResourceClient(server_)); }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
        // server_ starts as null and gets its value through fakeResourceClient in configure(), so
        // answers can be scripted only from here on.
        client();
        server_->on("GET", "/contacts/7/ledger", FakeAnswer{200, kLedger});
    }
    // Filters the log of sent requests anew at each call and keeps their order, so the tests watch
    // its size grow and read the newest with last().
    QList<FakeResourceServer::Sent> ledgerRequests() const
    {
        QList<FakeResourceServer::Sent> out;
        for (const auto& s : server_->sent())
            if (s.path.endsWith("/ledger"))
                out.append(s);
        return out;
    }
    FakeResourceServer* server_ = nullptr;
};

TEST_F(LedgerScreenTest, RequestsRangesAndBalances)
{
    // Construction alone starts the load; a later test never shows the screen and still gets its
    // answer.
    LedgerScreenDesktop screen(container(), contactNumbered(7));
    screen.resize(1366, 768);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() == "data"; }));
    ASSERT_EQ(ledgerRequests().size(), 1);
    EXPECT_FALSE(ledgerRequests().first().hasQuery("start_date"));
    EXPECT_FALSE(ledgerRequests().first().hasQuery("end_date"));
    // isVisibleTo asks whether the button is hidden within the screen, whatever the state of the
    // screen itself.
    EXPECT_TRUE(screen.filterButton()->isVisibleTo(&screen));
    EXPECT_TRUE(screen.refreshButton()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.clearButton()->isVisibleTo(&screen));

    const QLocale locale;
    // The expected texts come from the same moneyText, so these lines check which figure is shown;
    // the line on the negative sign checks the form.
    EXPECT_EQ(screen.openingText(), LedgerScreenDesktop::moneyText(100, locale));
    EXPECT_EQ(screen.balanceDueText(), LedgerScreenDesktop::moneyText(-49.5, locale));
    EXPECT_TRUE(screen.balanceDueText().startsWith(locale.negativeSign()));
    AppDataTable<LedgerEntry>* table = screen.table()->table();
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), 3);
    // Display text of a cell; the columns are date, type, debit, credit and balance, counted from
    // 0.
    const auto cell = [model](int row, int column) { return model->index(row, column).data().toString(); };
    EXPECT_EQ(cell(0, 1), QStringLiteral("Opening Balance"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("-")) << "a credit of 0";
    EXPECT_EQ(cell(1, 1), QStringLiteral("Sell\nINV-1")) << "the type over the reference, whole for a tooltip";
    EXPECT_EQ(cell(1, 2), LedgerScreenDesktop::moneyText(250.5, locale));
    EXPECT_EQ(cell(2, 0), QStringLiteral("-")) << "no date";
    EXPECT_EQ(cell(2, 4), LedgerScreenDesktop::moneyText(-49.5, locale));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Balance"));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignTrailing) << "amounts at the end of their cells";
    // A movement's two lines fit its row, also in the taller font of another language.
    QTableView* grid = table->view();
    QAbstractItemView* view = grid; // the table's row measure is public through its base
    // Row 1 is the one with two lines, "Sell" over "INV-1". Both the view's own measure and two
    // lines of its font must fit in the height the row has.
    const auto fits = [grid, view] {
        return view->sizeHintForRow(1) <= grid->rowHeight(1) && 2 * grid->fontMetrics().lineSpacing() <= grid->rowHeight(1);
    };
    EXPECT_TRUE(fits()) << view->sizeHintForRow(1) << " > " << grid->rowHeight(1);
    QFont taller = grid->font();
    taller.setPointSizeF(taller.pointSizeF() * 1.8);
    grid->setFont(taller);
    // The row heights may follow the new font a little later, so the measure is polled rather than
    // read once.
    EXPECT_TRUE(waitUntil(fits)) << view->sizeHintForRow(1) << " > " << grid->rowHeight(1);
    // A default QFont drops the override and gives the inherited font back.
    grid->setFont(QFont());
    EXPECT_EQ(LedgerScreenDesktop::cellsOf(LedgerEntry{.transactionDate = QStringLiteral("2024-03-14T00:00:00")}, QLocale("en_US")).first(),
              QStringLiteral("3/14/2024"));

    // The dialog: one date is not a range; both are.
    screen.filterButton()->click();
    DateRangePickerDialog* dialog = screen.pickerDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setStartDate(QDate(2026, 3, 1));
    dialog->applyButton()->click();
    EXPECT_TRUE(dialog->isVisible()) << "a range with one date set does nothing";
    dialog->setEndDate(QDate(2026, 3, 31));
    dialog->applyButton()->click();
    // The count is needed along with the state: the screen already stands on "data" from the first
    // load, so the state alone could pass before the new request is sent.
    ASSERT_TRUE(waitUntil([&] { return ledgerRequests().size() == 2 && screen.stateName() == "data"; }));
    EXPECT_EQ(ledgerRequests().last().queryValue("start_date"), "2026-03-01");
    EXPECT_EQ(ledgerRequests().last().queryValue("end_date"), "2026-03-31");
    EXPECT_TRUE(screen.clearButton()->isVisibleTo(&screen));

    // Refresh asks again for the same key; clearing the range asks without dates.
    screen.refreshButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ledgerRequests().size() == 3 && screen.stateName() == "data"; }));
    EXPECT_EQ(ledgerRequests().last().queryValue("start_date"), "2026-03-01");
    screen.clearButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ledgerRequests().size() == 4 && screen.stateName() == "data"; }));
    EXPECT_FALSE(ledgerRequests().last().hasQuery("start_date"));
    EXPECT_FALSE(screen.clearButton()->isVisibleTo(&screen));

    // Equal keys are one request; the hash follows the members.
    const LedgerReportParams a{7, QDate(2026, 3, 1), std::nullopt}, b{7, QDate(2026, 3, 1), std::nullopt};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Equal keys must not sort before one another either, or an ordered map would hold them as
    // two.
    EXPECT_FALSE(a < b || b < a);
    // The same day as a start and as an end makes two different keys.
    EXPECT_NE(a, (LedgerReportParams{7, std::nullopt, QDate(2026, 3, 1)}));
}

// The range's boxes as a user meets them: with no date set the calendar opens
// on this month; a date typed in the box's form is kept when the focus
// leaves it and is the range applied; a text that is no date stays as typed
// and sets no date.
TEST_F(LedgerScreenTest, TheDateBoxesOpenOnThisMonthAndKeepATypedDate)
{
    LedgerScreenDesktop screen(container(), contactNumbered(7));
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() == "data"; }));
    screen.filterButton()->click();
    DateRangePickerDialog* dialog = screen.pickerDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    // The focus moves between the boxes as the user's keys and clicks move it.
    dialog->activateWindow();
    // Focus events reach the boxes once their window is active, and leaving a box is what ends an
    // entry in the steps below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    OptionalDateBox* from = dialog->fromBox();
    OptionalDateBox* to = dialog->toBox();
    EXPECT_TRUE(from->lineEdit()->text().isEmpty());

    from->calendarButton()->click();
    ASSERT_TRUE(waitUntil([&] { return from->calendar() != nullptr; }));
    EXPECT_EQ(from->calendar()->yearShown(), QDate::currentDate().year());
    EXPECT_EQ(from->calendar()->monthShown(), QDate::currentDate().month());
    // Hides the widget that holds the calendar, so it is closed before the focus moves to the
    // text.
    from->calendar()->parentWidget()->hide();

    from->lineEdit()->setFocus();
    QTest::keyClicks(from->lineEdit(), QStringLiteral("14/03/2024"));
    to->lineEdit()->setFocus();
    // Read day first: 2/4/2024 is 2 April, and the box writes it back with two-digit day and month
    // as 02/04/2024.
    QTest::keyClicks(to->lineEdit(), QStringLiteral("2/4/2024"));
    from->lineEdit()->setFocus();
    EXPECT_EQ(from->lineEdit()->text(), QStringLiteral("14/03/2024")) << "kept as typed when the focus left";
    EXPECT_EQ(to->lineEdit()->text(), QStringLiteral("02/04/2024")) << "written back in the box's form";
    EXPECT_EQ(dialog->startDate(), QDate(2024, 3, 14));
    EXPECT_EQ(dialog->endDate(), QDate(2024, 4, 2));

    to->calendarButton()->click();
    ASSERT_TRUE(waitUntil([&] { return to->calendar() != nullptr; }));
    EXPECT_EQ(to->calendar()->monthShown(), 4) << "the month of the date set";
    to->calendar()->parentWidget()->hide();

    // keyClicks types into the text that is there, so the old date is cleared first. 31 February
    // is no date, and the 2 April set before must be dropped too, not kept behind the new text.
    to->lineEdit()->clear();
    QTest::keyClicks(to->lineEdit(), QStringLiteral("31/02/2024"));
    from->lineEdit()->setFocus();
    EXPECT_EQ(to->lineEdit()->text(), QStringLiteral("31/02/2024")) << "no date, left as typed";
    EXPECT_FALSE(dialog->endDate().has_value());
    dialog->applyButton()->click();
    EXPECT_TRUE(dialog->isVisible()) << "one date is no range";

    to->lineEdit()->clear();
    QTest::keyClicks(to->lineEdit(), QStringLiteral("30/04/2024"));
    const qsizetype before = ledgerRequests().size();
    // click() does not move the focus, so the typed date must count although its box was not left.
    dialog->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ledgerRequests().size() == before + 1 && screen.stateName() == "data"; }));
    EXPECT_EQ(ledgerRequests().last().queryValue("start_date"), "2024-03-14");
    EXPECT_EQ(ledgerRequests().last().queryValue("end_date"), "2024-04-30");
}

TEST_F(LedgerScreenTest, FailuresAndAnEmptyLedger)
{
    // Replaces the answer set in SetUp() before the screen is built and asks. A list where an
    // object belongs is a failure even with a 200, and as the body has no message the general text
    // is shown.
    server_->on("GET", "/contacts/7/ledger", FakeAnswer{200, R"({"data":[]})"});
    LedgerScreenDesktop screen(container(), contactNumbered(7));
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() == "error"; }));
    EXPECT_EQ(screen.errorText(), QStringLiteral("Error: Failed to fetch ledger"));

    server_->on("GET", "/contacts/7/ledger", FakeAnswer{500, R"({"message":"Ledger is closed"})"});
    screen.refresh();
    // Waits for the text: the state is "error" from the load before, so waiting on it could pass
    // at once.
    ASSERT_TRUE(waitUntil([&] { return screen.errorText() == QStringLiteral("Error: Ledger is closed"); }));

    // An object with an empty list is a ledger without rows, unlike the bare list above.
    server_->on("GET", "/contacts/7/ledger", FakeAnswer{200, R"({"data":{"ledger":[]}})"});
    screen.refresh();
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() == "data"; }));
    EXPECT_EQ(screen.table()->table()->model()->rowCount(), 0);
    EXPECT_EQ(screen.table()->table()->statusKind(), QStringLiteral("empty"));
    EXPECT_EQ(screen.table()->table()->statusText(), QStringLiteral("No Data Available"));
    EXPECT_EQ(screen.openingText(), LedgerScreenDesktop::moneyText(0, QLocale())) << "no balances: zero";
}

// The sandbox's own ledger: the balance due is what its sales and payments leave.
class LedgerSandboxTest : public SandboxTest
{
protected:
    // This fixture replaces no provider, so the screen's requests go to the sandbox server, signed
    // in.
    LedgerSandboxTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
};

TEST_F(LedgerSandboxTest, BalanceAgreesWithTheSalesAndPayments)
{
    setConnected(true);
    // Picks the customer with the most final sales, so the ledger has rows enough for the checks
    // below.
    const auto contact = serverRow("SELECT c.id FROM contacts c JOIN transactions t ON t.contact_id = c.id WHERE "
                                   "c.business_id = 1 AND t.type = 'sell' AND t.status = 'final' GROUP BY c.id ORDER BY "
                                   "COUNT(*) DESC LIMIT 1");
    ASSERT_TRUE(contact.has_value());
    const qint64 id = qint64(contact->value("id").toDouble());
    // Sums the parts of the ledger straight from the server's tables. Quotations, deleted sales
    // and payments marked as returns are left out, and COALESCE turns a sum over no rows into 0
    // instead of null.
    const auto figures = serverRow(
        "SELECT c.opening_balance AS opening, c.balance AS balance, "
        "(SELECT COALESCE(SUM(amount), 0) FROM contact_payments WHERE contact_id = c.id) AS paid, "
        "(SELECT COALESCE(SUM(final_total), 0) FROM transactions WHERE contact_id = c.id AND type = 'sell' AND status = "
        "'final' AND is_quotation = 0 AND deleted_at IS NULL) AS sold, "
        "(SELECT COALESCE(SUM(final_total), 0) FROM transactions WHERE contact_id = c.id AND type = 'sell_return' AND "
        "deleted_at IS NULL) AS returned, "
        "(SELECT COALESCE(SUM(p.amount), 0) FROM transaction_payments p JOIN transactions t ON t.id = p.transaction_id "
        "WHERE t.contact_id = c.id AND t.type = 'sell' AND t.status = 'final' AND t.is_quotation = 0 AND t.deleted_at IS "
        "NULL AND p.is_return = 0) AS sale_paid FROM contacts c WHERE c.id = ?",
        {id});
    ASSERT_TRUE(figures.has_value());
    const auto f = [&](const char* k) { return figures->value(k).toDouble(); };
    // The stored balance is taken as opening + invoices - payments, so the invoices are worked
    // back from it and never go below 0. With opening 100, balance 150 and 50 paid, invoiced is
    // 150 + 50 - 100 = 100. With 300 sold, 20 returned and 200 paid on sales, due is 100 + 100 -
    // 50 + 300 - 20 - 200 = 230.
    const double invoiced = std::max(0.0, f("balance") + f("paid") - f("opening"));
    const double due = f("opening") + invoiced - f("paid") + f("sold") - f("returned") - f("sale_paid");

    LedgerScreenDesktop screen(container(), contactNumbered(id));
    // Waits for the end of loading and not for "data", so a failure is reported with its own text
    // instead of running out the time.
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() != "loading"; }, 8000));
    ASSERT_EQ(screen.stateName(), QStringLiteral("data")) << screen.errorText().toStdString();
    EXPECT_EQ(screen.balanceDueText(), LedgerScreenDesktop::moneyText(due, QLocale()));
    EXPECT_EQ(screen.openingText(), LedgerScreenDesktop::moneyText(f("opening"), QLocale()));
    ASSERT_GT(screen.table()->rows().size(), 1u);
    // Pages count from 1, so pageCount() is the last one, and its last row holds the final running
    // balance.
    screen.table()->setPage(screen.table()->pageCount());
    QAbstractItemModel* model = screen.table()->table()->model();
    ASSERT_GT(model->rowCount(), 0);
    EXPECT_EQ(model->index(model->rowCount() - 1, 4).data().toString(), screen.balanceDueText())
        << "the last running balance is the balance due";
    screen.table()->setPage(1);

    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    screen.resize(1366, 768);
    screen.show();
    forEachLook([&](const QString& theme, const char* lang) { saveScreenshot(&screen, dir, "ledger", theme, lang); });
}

// Offline, a ledger seen online is shown from the read cache with the time of its copy.
TEST_F(LedgerSandboxTest, OfflineTheLedgerSeenOnlineShowsItsCopyAndWhenItWasSaved)
{
    // Set before the first load, so that both screens run under one cache owner.
    container().read(apiSessionProvider).setCacheOwner(QStringLiteral("1"));
    setConnected(true);
    const auto contact = serverRow("SELECT contact_id AS id FROM transactions WHERE business_id = 1 AND type = 'sell' AND "
                                   "contact_id IS NOT NULL LIMIT 1");
    ASSERT_TRUE(contact.has_value());
    const qint64 id = qint64(contact->value("id").toDouble());
    QString due;
    {
        // In a scope of its own, so this screen is gone before the connection drops and the second
        // one cannot take the figures from it; due carries the text over.
        LedgerScreenDesktop online(container(), contactNumbered(id));
        ASSERT_TRUE(waitUntil([&] { return online.stateName() != "loading"; }, 8000));
        ASSERT_EQ(online.stateName(), QStringLiteral("data")) << online.errorText().toStdString();
        EXPECT_FALSE(online.offlineNote()->isVisibleTo(&online)) << "the server's own answer";
        due = online.balanceDueText();
    }
    setConnected(false);
    LedgerScreenDesktop offline(container(), contactNumbered(id));
    ASSERT_TRUE(waitUntil([&] { return offline.stateName() != "loading"; }, 8000));
    ASSERT_EQ(offline.stateName(), QStringLiteral("data")) << offline.errorText().toStdString();
    EXPECT_EQ(offline.balanceDueText(), due);
    EXPECT_TRUE(offline.offlineNote()->isVisibleTo(&offline));
    // Today, in the short date form of the user's language, as every offline copy says it.
    EXPECT_TRUE(offline.offlineNote()->text().contains(l10n::localeAt(&offline).toString(QDate::currentDate(), QLocale::ShortFormat)))
        << offline.offlineNote()->text().toStdString();
}

} // namespace

// What the module brings: a screen and a pane entry per described report,
// under the definition's own title, and the ledger page the contacts table opens.
void posFeature_feature_web_reports(FeatureRegistry& features);

namespace {

TEST_F(LedgerScreenTest, TheModuleRegistersItsReportsAndTheLedgerPage)
{
    FeatureRegistry features;
    posFeature_feature_web_reports(features);
    NavigationScreens screens;
    features.registerScreens(screens);
    QStringList keys;
    for (const PaneEntryDef& e : screens.paneEntries()) {
        EXPECT_EQ(e.section, PaneSection::reports);
        EXPECT_EQ(e.title, nullptr);
        EXPECT_TRUE(screens.has(e.key)) << e.key.toStdString();
        keys << e.key + "=" + e.fixedTitle;
    }
    // A fixed number: a report added to or taken from the pane needs it changed.
    EXPECT_EQ(keys.size(), 18);
    EXPECT_TRUE(keys.contains("web_report_profit_loss=Profit / Loss Report"));
    EXPECT_FALSE(keys.join(",").contains("z_report")) << "the Z report has no entry in the pane";

    // Sets up the container for the module; the ledger page and the warm-up settings are read
    // after it.
    features.setUpContainer(container());
    const ContactLedgerPage& page = container().read(contactLedgerPageProvider).state();
    // The page is a callable that can be empty, so it is checked before the call below.
    ASSERT_TRUE(bool(page));
    std::unique_ptr<QWidget> opened(page(container(), contactNumbered(7)));
    EXPECT_NE(dynamic_cast<LedgerScreenDesktop*>(opened.get()), nullptr);
    // The warm-up fetches every built-in report.
    const OfflineWarmupSettings& warmup = container().read(offlineWarmupSettingsProvider).state();
    EXPECT_TRUE(bool(warmup.warmReport));
    // Compared with the definitions and not with a number, so a report added there must reach the
    // warm-up too.
    EXPECT_EQ(warmup.reportPaths.size(), webReportDefinitions().size());
}

} // namespace
