// The stock transfer screens against the sandbox: the list and its filters,
// the dialog's checks and its quantity rule, the details' commands by right
// and status; and PNGs of the three for a look by eye.
#include "core/list_table/date_range_filter_box.h"
#include "core/sync/sync_status.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_theme.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_details/repositories/business_details_repository.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"
#include "features/schema/app_schema.h"
#include "generated/l10n/s.h"
#include "features/stock_transfers/database/stock_transfer_dao.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "features/stock_transfers/service/stock_transfer_service.h"
#include "features/stock_transfers/views/create_stock_transfer_dialog_desktop.h"
#include "features/stock_transfers/views/stock_transfer_details_screen_desktop.h"
#include "features/stock_transfers/views/stock_transfers_screen_desktop.h"
#include "features/stock_movements/stock_screens_setup.h"
#include "test_support/bad_answers.h"
#include "test_support/sandbox_fixture.h"
#include "features/permissions_profile/profile_override.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Runs the transfer screens and the create dialog as real widgets on a container wired to the
// sandbox server. SetUp() signs the fixture in as an Admin and fills the local store; each test
// then drives a widget and reads back its state, the stored rows or the server's request counts.
// Two switches stand for the connection: online_, which the repository asks, and setConnected(),
// which tells the rest of the container. Tests that go fully offline set both. Most waits go
// through waitUntil() or awaitTask(), because the screens load asynchronously.
class StockTransferScreensTest : public SandboxTest
{
protected:
    StockTransferScreensTest()
    {
        // Filled in the constructor because GoogleTest runs it before SetUp(), so the schema and
        // the sign-in are already chosen when SandboxTest::SetUp() starts.
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    void configure(ProviderContainer& container) override
    {
        provideStockScreensBasics(container);
        // Replaces the repository by one whose online check reads online_ through the captured
        // fixture. The flag is looked up at each check rather than copied, so a test can change it
        // halfway and the same repository follows.
        container.overrideWithBuild(stockTransferRepositoryProvider, [this](Ref& ref) {
            return std::make_unique<StockTransferRepository>(ref.watch(stockTransferServiceProvider), ref.watch(stockTransferDaoProvider),
                                                             [this] { return online_; }, nullptr, [] { return qint64(1); });
        });
    }
    void SetUp() override
    {
        // The base comes first because the lines below need its container and server. The product
        // sync is what gives the stock rule its figures: without it beans() would find nothing to
        // add and the quantity tests would have no 40 to count against.
        SandboxTest::SetUp();
        setProfile(QJsonObject{{"roles", QJsonArray{"Admin"}}});
        setConnected(true);
        awaitTask(container().read(businessDetailsRepositoryProvider).fetchBusinessDetails());
        awaitTask(container().read(productRepositoryProvider).forceFullProductSync());
    }
    void setProfile(QJsonObject profile)
    {
        overrideUserAuthProfile(container(), profile);
    }
    // Searches the stored catalogue afresh on each call, so the stock in the answer reflects
    // transfers saved since the last call. With no match, value(0) gives a default-constructed
    // product instead of reading past the end of the list, and the fault then shows up in the
    // caller's quantity checks.
    ProductWithVariation beans()
    {
        return awaitTask(container().read(productRepositoryProvider).searchProductsAndVariationsForStockTransfer(1, QStringLiteral("Espresso")))
            .value(0);
    }
    std::unique_ptr<StockTransfersScreenDesktop> openList()
    {
        auto screen = std::make_unique<StockTransfersScreenDesktop>(container());
        screen->resize(1366, 700);
        screen->show();
        // Waits for two rows as well as for the load, since callers compare both seeded transfers.
        // It is an EXPECT because an ASSERT returns without a value, which does not compile in a
        // function that returns a screen; after a timeout the caller still gets the screen, with
        // the failure recorded.
        EXPECT_TRUE(waitUntil([&] { return screen->hasLoaded() && screen->items().size() >= 2; }, 10000));
        return screen;
    }
    bool online_ = true;
};

TEST_F(StockTransferScreensTest, TheListFiltersByLocationsStatusAndDate)
{
    auto screen = openList();
    // A new screen starts with one filter set, the date range. items() holds what was loaded and
    // shownItems() what passes the filters, hence two rows in the first and one in the second
    // until clearFilters().
    EXPECT_EQ(screen->activeFilters(), 1);
    EXPECT_EQ(screen->shownItems().size(), 1); // today's
    EXPECT_TRUE(screen->filtersPanel()->isVisible()); // with the date range that hides the older ones
    screen->clearFilters();
    EXPECT_EQ(screen->activeFilters(), 0);
    EXPECT_EQ(screen->shownItems().size(), 2);
    screen->statusBox()->setCurrentIndex(screen->statusBox()->findData(QStringLiteral("final")));
    ASSERT_EQ(screen->shownItems().size(), 1); // the server's "final" counts as completed
    EXPECT_EQ(screen->shownItems()[0].refNo, QStringLiteral("ST2024/0001"));
    // Index 0 lifts the status filter again. Left on "final", it would combine with the location
    // filter below and hide the pending transfer, which is the one that goes from location 2 to
    // location 1.
    screen->statusBox()->setCurrentIndex(0);
    screen->toBox()->setCurrentIndex(screen->toBox()->findData(1));
    ASSERT_EQ(screen->shownItems().size(), 1);
    EXPECT_EQ(screen->fromName(screen->shownItems()[0]), QStringLiteral("Airport Kiosk"));
}

// The server answers, badly: the list says so and keeps what it showed; it
// is not the copy of "offline", since the server answers.
TEST_F(StockTransferScreensTest, ABadAnswerIsSaidOnScreenAndTheListKeepsItsRows)
{
    auto screen = openList();
    // The count before any fault; each bad answer below must leave exactly this many rows.
    const qsizetype shown = screen->items().size();
    for (const bad_answers::Case& c : bad_answers::forPath("/stock-transfers")) {
        SCOPED_TRACE(c.name);
        // Clears the bars of the previous case first. A bar still open from it would satisfy
        // showsErrorBar() even if the present answer raised none.
        bad_answers::dismissBars(screen.get());
        server().addFault(c.rule);
        screen->refreshButton()->click();
        EXPECT_TRUE(bad_answers::showsErrorBar(screen.get()));
        server().clearFaults();
        EXPECT_EQ(screen->items().size(), shown);
        EXPECT_FALSE(screen->isOffline());
    }
    // Opened on a bad answer, it shows the failure itself, not an empty "offline" list.
    server().addFault(sandbox::FaultRule::html(-1, "/stock-transfers"));
    // A second screen is needed here because the first one already holds rows and so reports a
    // failure in a bar. With nothing loaded yet, the failure becomes the state of the whole
    // screen, "error".
    auto fresh = std::make_unique<StockTransfersScreenDesktop>(container());
    fresh->show();
    EXPECT_TRUE(waitUntil([&] { return fresh->stateName() == QStringLiteral("error"); }, 10000)) << fresh->stateName().toStdString();
    EXPECT_FALSE(fresh->isOffline());
}

// A server that does not page: each transfer is listed once, and the list
// says that it is not the whole.
TEST_F(StockTransferScreensTest, AServerThatRepeatsItsPagesListsEachTransferOnce)
{
    // Enough rows to fill the first page, so that the list has a reason to ask for a second one.
    // Each has its own reference, and the old date does not matter because the test counts
    // items(), which the date range does not narrow.
    for (int i = 0; i < 150; ++i)
        server().database().exec("INSERT INTO stock_transfers (business_id, location_id, transfer_location_id, status, ref_no, "
                                 "transaction_date, final_total, created_by, created_at, updated_at) VALUES (1, 1, 2, 'completed', ?, "
                                 "'2023-01-01 10:00:00', 1, 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z')",
                                 {"BULK" + std::to_string(i)});
    server().addFault(sandbox::FaultRule::samePage(-1, "/stock-transfers"));
    auto screen = std::make_unique<StockTransfersScreenDesktop>(container());
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return screen->hasLoaded() && !screen->items().isEmpty(); }, 10000));
    EXPECT_EQ(screen->items().size(), StockTransferRepository::kListPageSize);
    // One request for the first page and at most one more, whose repeated records show that the
    // server does not page. A list that went on asking until a page came back short would not stop
    // here.
    EXPECT_LE(server().stats().requestCount("/stock-transfers", "GET"), 2);
    // Looks for a warning rather than an error, since the rows that did arrive are valid and stay
    // listed. The bar is matched on part of its message, so the rest of the wording may change.
    EXPECT_TRUE(waitUntil([&] {
        for (InfoBar* bar : screen->findChildren<InfoBar*>())
            if (bar->severity() == InfoBarSeverity::warning && bar->message().contains(QStringLiteral("does not page")))
                return true;
        return false;
    }));
}

// An open list shows the server's list again when the connection comes back,
// and again after a pass of the queue, without a press on Refresh.
TEST_F(StockTransferScreensTest, AnOpenListFollowsTheConnectionAndTheQueue)
{
    online_ = false;
    setConnected(false);
    auto screen = std::make_unique<StockTransfersScreenDesktop>(container());
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return screen->hasLoaded(); }));
    EXPECT_TRUE(screen->items().isEmpty()); // offline: the transfers stored here, none
    // Looks in items(), not in shownItems(), so the default date range cannot hide a transfer that
    // has in fact been loaded.
    const auto shows = [&](const QString& ref) {
        const QList<StockTransfer>& all = screen->items();
        return std::any_of(all.cbegin(), all.cend(), [&](const StockTransfer& t) { return t.refNo == ref; });
    };
    EXPECT_TRUE(screen->isOffline());
    // The flag goes first: setConnected(true) is what sets off the reload, and a repository that
    // still saw online_ as false would answer it with the local rows.
    online_ = true;
    setConnected(true);
    EXPECT_TRUE(waitUntil([&] { return shows(QStringLiteral("ST2024/0001")) && !screen->isOffline(); }, 10000));

    // One booked meanwhile (as a replayed create would be) shows once the pass ends.
    SyncStatusNotifier& status = container().read(syncStatusProvider);
    // The pass has to be seen running before it can be seen to end, so the status goes to syncing
    // first. The row is then inserted straight into the server's database, past the client, which
    // leaves the change to success as the event that can bring it onto the screen.
    status.set(SyncStatus::syncing);
    server().database().exec("INSERT INTO stock_transfers (id, business_id, location_id, transfer_location_id, status, ref_no, "
                             "transaction_date, final_total, created_by, created_at, updated_at) VALUES (30, 1, 1, 2, 'pending', "
                             "'ST2024/0030', ?, 12.0, 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z')",
                             {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
    // Makes sure the transfer is not listed yet; otherwise the wait below could succeed without
    // any refresh.
    EXPECT_FALSE(shows(QStringLiteral("ST2024/0030")));
    status.set(SyncStatus::success);
    EXPECT_TRUE(waitUntil([&] { return shows(QStringLiteral("ST2024/0030")); }, 10000));
}

TEST_F(StockTransferScreensTest, TheDialogChecksItsInputAndTheSendingStock)
{
    // Just the repository's switch is turned off, so the transfer is stored here while the
    // container still counts as connected. That is why the message at the end is the plain success
    // text and not the one for an offline write.
    online_ = false;
    CreateStockTransferDialogDesktop dialog(container(), std::nullopt);
    dialog.show();
    awaitTask(dialog.save());
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("Please select both sending and receiving locations."));
    dialog.chooseFrom(1);
    dialog.chooseTo(1);
    // Both locations are the same here, yet the missing product is what gets reported: save()
    // checks that locations are chosen, then that there are lines, then that the locations differ.
    // The same pair is refused for its own reason once a product has been added.
    awaitTask(dialog.save());
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("Please add at least one product."));
    const ProductWithVariation item = beans(); // 40 at the Main Store
    EXPECT_EQ(dialog.addWithQuantity(item, QStringLiteral("0")), QStringLiteral("Invalid quantity"));
    EXPECT_EQ(dialog.addWithQuantity(item, QStringLiteral("41")), QStringLiteral("Quantity exceeds available stock (40)"));
    // An empty answer means the quantity was accepted. The decimal comma is read as a point,
    // giving 30.5. Adding 10 more would make 40.5, over the 40 in stock, so that call is refused
    // and the line keeps 30.5.
    EXPECT_EQ(dialog.addWithQuantity(item, QStringLiteral("30,5")), QString());
    EXPECT_FALSE(dialog.addWithQuantity(item, QStringLiteral("10")).isEmpty()); // 40.5 in all
    ASSERT_EQ(dialog.lines().size(), 1);
    EXPECT_DOUBLE_EQ(dialog.lines()[0].quantity, 30.5);
    awaitTask(dialog.save());
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("Sending and receiving locations cannot be the same."));
    // Return in a box checks and saves, as the button does; it never cancels
    // and throws away what was typed.
    dialog.notesBox()->setFocus();
    QTest::keyClicks(dialog.notesBox(), QStringLiteral("Weekly restock"));
    QTest::keyClick(dialog.notesBox(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("Sending and receiving locations cannot be the same."));
    EXPECT_EQ(dialog.notesBox()->text(), QStringLiteral("Weekly restock"));
    dialog.chooseTo(2);
    dialog.shippingBox()->setText(QStringLiteral("2,5"));
    awaitTask(dialog.save());
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("Stock transfer saved successfully!"));
    const QList<StockTransferDbEntity> rows = awaitTask(container().read(stockTransferDaoProvider).getAllLocalTransfers(10, 0));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].shippingCharges, 2.5);
    // The goods plus the shipping: 30.5 × 12 = 366, and with 2.5 the total is 368.5.
    EXPECT_DOUBLE_EQ(rows[0].finalTotal, 30.5 * 12 + 2.5);
}

// Offline, a second transfer meets the stock the first left at the sending
// location, not the stock the catalogue was downloaded with; an edit of the
// first may send its own quantity again.
TEST_F(StockTransferScreensTest, ATransferMadeOfflineLeavesLessForTheNext)
{
    online_ = false;
    setConnected(false);
    {
        CreateStockTransferDialogDesktop first(container(), std::nullopt);
        first.chooseFrom(1);
        first.chooseTo(2);
        ASSERT_EQ(first.addWithQuantity(beans(), QStringLiteral("30")), QString()); // 40 at the Main Store
        awaitTask(first.save());
        // Kept, not said to be done: in the words of every offline write.
        EXPECT_EQ(first.lastMessage(), QStringLiteral("Saved on this computer. It will be sent when back online."));
    }
    // Built after the first dialog has saved and left its scope. The first took 30 of the 40, so
    // 11 is refused here and 10, exactly what is left, is accepted.
    CreateStockTransferDialogDesktop second(container(), std::nullopt);
    second.chooseFrom(1);
    second.chooseTo(2);
    EXPECT_EQ(second.addWithQuantity(beans(), QStringLiteral("11")), QStringLiteral("Quantity exceeds available stock (10)"));
    EXPECT_EQ(second.addWithQuantity(beans(), QStringLiteral("10")), QString());

    const QList<StockTransferDbEntity> rows = awaitTask(container().read(stockTransferDaoProvider).getAllLocalTransfers(10, 0));
    ASSERT_EQ(rows.size(), 1);
    // A transfer stored here goes by its local id with the sign turned round, which keeps it apart
    // from the positive ids of the server's transfers.
    const StockTransfer made = awaitTask(container().read(stockTransferRepositoryProvider).getStockTransferDetails(-rows[0].localId));
    CreateStockTransferDialogDesktop edit(container(), made);
    // The edit opens with its own 30 and may count them as available: 10 left + 30 = 40. Adding 11
    // would make 41 and is refused; adding 10 makes 40, merged into the existing line instead of
    // starting a second one.
    EXPECT_EQ(edit.addWithQuantity(beans(), QStringLiteral("11")), QStringLiteral("Quantity exceeds available stock (40)"));
    EXPECT_EQ(edit.addWithQuantity(beans(), QStringLiteral("10")), QString());
    ASSERT_EQ(edit.lines().size(), 1);
    EXPECT_DOUBLE_EQ(edit.lines()[0].quantity, 40);
}

// The badge tells the status by colour too: green done, orange waiting, red
// cancelled, the accent for any other.
TEST(StockTransferDetailsBadge, StatusColours)
{
    // The pairs cover the server's word and the displayed one, and mixed case, so the comparison
    // has to ignore case. The accent is read from the palette because it depends on the running
    // application, while the other colours are fixed.
    const std::pair<const char*, QColor> cases[] = {{"final", QColor(0x10, 0x7c, 0x10)},   {"Completed", QColor(0x10, 0x7c, 0x10)},
                                                    {"pending", QColor(0xca, 0x50, 0x10)}, {"PENDING", QColor(0xca, 0x50, 0x10)},
                                                    {"cancelled", QColor(0xd1, 0x34, 0x38)},
                                                    {"in_transit", QApplication::palette().color(QPalette::Highlight)}};
    for (const auto& [status, colour] : cases)
        EXPECT_EQ(StockTransferDetailsScreenDesktop::statusColour(QString::fromLatin1(status)), colour) << status;
}

TEST_F(StockTransferScreensTest, DetailsOfferEditAndDeleteByRightAndStatus)
{
    // id picks a seeded transfer, 1 being final and 2 pending. update and remove are the rights
    // handed to the screen; edit and del are the buttons expected to show. Edit needs the right
    // and a transfer that is not completed, whereas Delete needs just the right, so the final one
    // offers Delete alone.
    struct Case {
        const char* name;
        qint64 id;
        bool update, remove;
        bool edit, del;
        const char* badge;
    };
    const Case cases[] = {{"pending, both rights", 2, true, true, true, true, "Pending"},
                          {"final, both rights", 1, true, true, false, true, "Completed"},
                          {"pending, no rights", 2, false, false, false, false, "Pending"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StockTransferDetailsScreenDesktop details(container(), c.id, c.update, c.remove);
        details.show();
        EXPECT_EQ(details.loadingLabel()->text(), QStringLiteral("Loading data..."));
        // Waits for the end of loading rather than for "details", so a load that fails is reported
        // by the next check with its actual state instead of as a timeout.
        ASSERT_TRUE(waitUntil([&] { return details.stateName() != QLatin1String("loading"); }));
        EXPECT_EQ(details.stateName(), QStringLiteral("details"));
        EXPECT_EQ(details.editButton()->isVisible(), c.edit);
        EXPECT_EQ(details.deleteButton()->isVisible(), c.del);
        // The status badge speaks the user's words, not the server's ("pending", "final").
        const QList<QLabel*> labels = details.findChildren<QLabel*>();
        // Compares whole texts with case, which is what tells the badge "Pending" from the
        // server's "pending".
        EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(),
                                [&](const QLabel* l) { return l->text() == QLatin1String(c.badge); }));
        EXPECT_TRUE(std::none_of(labels.cbegin(), labels.cend(), [](const QLabel* l) {
            return l->text() == QLatin1String("pending") || l->text() == QLatin1String("final");
        }));
        // The products card counts by number ("1 product"); "One product" is the adjustment's badge.
        EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* l) { return l->text() == QLatin1String("1 product"); }));
        EXPECT_TRUE(std::none_of(labels.cbegin(), labels.cend(), [](const QLabel* l) { return l->text() == QLatin1String("One product"); }));
    }
}

// A transfer stored here is listed without its lines: Edit opens it with them.
TEST_F(StockTransferScreensTest, EditingATransferListedWithoutLinesStartsFromItsLines)
{
    online_ = false;
    setConnected(false);
    StockTransferRepository::Input input;
    input.fromLocationId = 1;
    input.toLocationId = 2;
    input.status = QStringLiteral("pending");
    input.additionalNotes = QStringLiteral("Croissants");
    input.products = {{QStringLiteral("Espresso Beans 1kg"), QString(), 1, 1, 4, 12.0}};
    awaitTask(container().read(stockTransferRepositoryProvider).createStockTransfer(input));
    StockTransfersScreenDesktop screen(container());
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.hasLoaded() && screen.items().size() == 1; }));
    // Guards the premise: if the list began to carry lines, the dialog could take them from the
    // row and the test would no longer show that the editor fetches them.
    ASSERT_TRUE(screen.items()[0].sellLines.isEmpty());

    screen.openEditor(screen.items()[0]);
    CreateStockTransferDialogDesktop* dialog = nullptr;
    // openEditor() has to load the transfer before it can open the dialog, so the dialog is waited
    // for as a child of the screen. The lambda keeps the pointer it finds for the checks below.
    ASSERT_TRUE(waitUntil([&] { return (dialog = screen.findChild<CreateStockTransferDialogDesktop*>()) != nullptr; }));
    ASSERT_EQ(dialog->lines().size(), 1);
    EXPECT_DOUBLE_EQ(dialog->lines()[0].quantity, 4);
    EXPECT_EQ(dialog->lines()[0].variationId, 1);
    EXPECT_EQ(dialog->notesBox()->text(), QStringLiteral("Croissants"));
    // Closes the dialog without saving while the screen that owns it is still in scope.
    dialog->reject();
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_stock_transfers --gtest_filter=*Screenshots*
TEST_F(StockTransferScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto shoot = [&](QWidget* w, const QString& name, const QString& theme, const QString& lang) {
        // The condition is never met, so this is a plain pause of 300 ms that lets the widget
        // settle before it is grabbed.
        waitUntil([] { return false; }, 300);
        w->grab().save(QStringLiteral("%1/stock_%2_%3_%4.png").arg(out, name, theme, lang));
    };
    forEachStockLook([&](const QString& theme, const QString& lang) {
        auto list = openList();
        // Lifts the date range so that the picture shows both seeded transfers and not just
        // today's.
        list->clearFilters();
        shoot(list.get(), QStringLiteral("transfers"), theme, lang);
        StockTransferDetailsScreenDesktop details(container(), 1, true, true);
        details.resize(1366, 720);
        details.show();
        waitUntil([&] { return details.stateName() == QLatin1String("details"); });
        shoot(&details, QStringLiteral("transfer_details"), theme, lang);
        CreateStockTransferDialogDesktop dialog(container(), std::nullopt);
        dialog.show();
        dialog.chooseFrom(1);
        dialog.chooseTo(2);
        dialog.addWithQuantity(beans(), QStringLiteral("3"));
        dialog.notesBox()->setText(QStringLiteral("Weekly restock"));
        shoot(&dialog, QStringLiteral("create_transfer"), theme, lang);
    });
}

} // namespace
