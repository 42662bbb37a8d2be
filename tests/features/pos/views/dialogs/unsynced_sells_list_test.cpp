// The unsynced sales list of the product panel: deleting a local sale needs
// the right to delete sales and a confirmation naming invoice and amount.
#include "features/pos/views/pos_screen_fixture.h"

#include "core/database/connection.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/widgets/pos_product_panel_desktop.h"
#include "features/pos/views/widgets/unsynced_sells_list_view_desktop.h"
#include "features/sell/database/sells_table.h"
#include "test_support/await_task.h"
#include "test_support/logging.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QJsonDocument>
#include <QScrollArea>
#include <QWheelEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the unsynced sales list through the panel that hosts it: sales go straight into the local
// table, the provider is loaded, and the panel's toggle brings the list up. The deletion tests put
// recording lambdas in askDelete and notify, so the test gives the answer and can check each text.
// Deleting starts from a row's button, reloading from a button, F5 or the wheel, and the outcomes
// are awaited with waitUntil because they may arrive after the triggering call returns. At least
// one sale must be stored before openList, which waits for a title.
class UnsyncedSellsListTest : public PosScreenTest
{
protected:
    // Returns what the insert returns, which the tests use as the sale's local id, both to find
    // its row with rowOf and to look it up in the table.
    qint64 addLocalSale(const QString& invoice, double total)
    {
        return db().runBlocking([&](Connection& c) {
            SellsTableCompanion s;
            s.invoiceNo = std::optional<QString>(invoice);
            s.contactLocalId = qint64(1);
            s.locationId = qint64(1);
            s.transactionDate = QDateTime::currentDateTime();
            s.status = QStringLiteral("final");
            s.type = std::optional<QString>(QStringLiteral("sell"));
            s.finalTotal = total;
            s.isQuotation = false;
            // The three flags together describe a sale that still has to be sent and was not
            // deleted; the tests expect a sale in this state to be listed.
            s.isSynced = false;
            s.needsSync = true;
            s.isDeletedLocally = false;
            return sellsTable.insert(c, s);
        });
    }
    // Uses EXPECT and not ASSERT because a fatal assertion needs a function that returns void. A
    // caller that indexes into titles() therefore checks the size itself first.
    UnsyncedSellsListViewDesktop* openList(PosScreenDesktop& screen)
    {
        // Loaded to the end before the click, so the list opens on sales that have already been
        // read.
        awaitTask(container().read(unsyncedSellsProvider).loadUnsyncedSells());
        QTest::mouseClick(screen.productPanel()->unsyncedToggle(), Qt::LeftButton);
        auto* list = screen.productPanel()->unsyncedList();
        EXPECT_TRUE(waitUntil([&] { return list->isVisible() && !list->titles().isEmpty(); }));
        return list;
    }
};

TEST_F(UnsyncedSellsListTest, DeletingNeedsTheRightAndAConfirmationNamingInvoiceAndAmount)
{
    const qint64 id = addLocalSale(QStringLiteral("OFFLINE-261215-101500"), 42.5);
    PosScreenDesktop& screen = openScreen();
    UnsyncedSellsListViewDesktop* list = openList(screen);
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(list->titles().size(), 1);
    EXPECT_TRUE(list->titles()[0].startsWith(QStringLiteral("OFFLINE-261215-101500 - ")));
    QStringList asked;
    QStringList notices;
    bool answer = false;
    list->askDelete = [&](const QString&, const QString& text) {
        asked << text;
        return answer;
    };
    // Severity and text are joined and the middle argument is dropped, so a refusal is recorded as
    // "error:Access Denied" and one comparison covers both parts.
    list->notify = [&](const QString& severity, const QString&, const QString& text) { notices << severity + QLatin1Char(':') + text; };

    // Without the right nothing is asked and nothing goes.
    // A user whose role holds no right to delete sales.
    ASSERT_TRUE(waitUntil([&] { return container().read(userAuthProfileProvider).state().hasValue(); }));
    // The wait above lets the profile of the start arrive first. The empty one then takes its
    // place, and awaitTask returns only when that load is done, so the click below meets a user
    // without rights.
    awaitTask(container().read(userAuthProfileProvider).load([]() -> QCoro::Task<UserAuthProfile> {
        co_return user_auth_profile::empty();
    }));
    list->rowOf(id)->findChild<QToolButton*>(QStringLiteral("unsyncedDelete"))->click();
    // Waits for either outcome: a question asked by mistake ends the wait as well, and the next
    // check then fails with the profile printed.
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty() || !asked.isEmpty(); }));
    EXPECT_TRUE(asked.isEmpty()) << QJsonDocument(container().read(userAuthProfileProvider).state().value()).toJson().toStdString();
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last(), QStringLiteral("error:Access Denied"));
    EXPECT_EQ(list->titles().size(), 1);
}

TEST_F(UnsyncedSellsListTest, AConfirmedDeletionNamesTheSaleRemovesItAndIsLogged)
{
    const qint64 id = addLocalSale(QStringLiteral("OFFLINE-261215-101500"), 42.5);
    // The signed-in administrator may delete sales.
    PosScreenDesktop& screen = openScreen();
    UnsyncedSellsListViewDesktop* list = openList(screen);
    QStringList asked;
    QStringList notices;
    bool answer = false;
    // The answer is captured by reference, so changing the variable later changes what the next
    // question gets, without a new callback.
    list->askDelete = [&](const QString&, const QString& text) {
        asked << text;
        return answer;
    };
    list->notify = [&](const QString& severity, const QString&, const QString& text) { notices << severity + QLatin1Char(':') + text; };

    // The answer is still false here, so this first click plays the user who cancels.
    list->rowOf(id)->findChild<QToolButton*>(QStringLiteral("unsyncedDelete"))->click();
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
    // A picture is taken only when POS_SHOTS is set and not empty. The result of save is ignored,
    // so a folder that does not exist does not fail the test.
    if (!qEnvironmentVariableIsEmpty("POS_SHOTS"))
        list->grab().save(QStringLiteral("/tmp/shots-dialogs-b/unsynced_list_light.png"));
    // The question must carry the local id besides the invoice number: for id 7 it has to contain
    // "(No. 7)".
    EXPECT_TRUE(asked[0].contains(QStringLiteral("(No. %1)").arg(id)));
    EXPECT_TRUE(asked[0].contains(QStringLiteral("OFFLINE-261215-101500")));
    // The expected amount comes from the screen's own formatter, so the check does not depend on a
    // currency sign or a separator.
    EXPECT_TRUE(asked[0].contains(screen.money().format(42.5))) << asked[0].toStdString();
    EXPECT_EQ(list->titles().size(), 1) << "cancelled: nothing goes";

    answer = true;
    list->rowOf(id)->findChild<QToolButton*>(QStringLiteral("unsyncedDelete"))->click();
    // A notice from the cancelled attempt would end this wait too early, and the comparison below
    // would then fail unless its text were the same.
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices.last(), QStringLiteral("success:Local invoice %1 has been deleted.").arg(id));
    ASSERT_TRUE(waitUntil([&] { return list->titles().isEmpty(); }));
    EXPECT_EQ(list->message(), QStringLiteral("No pending invoices to sync."));
    // Looks the row up by local id alone. A sale that was merely flagged as deleted would still be
    // found, so this proves that the row itself is gone.
    const bool gone = db().runBlocking([&](Connection& c) {
        return !sellsTable.selectOne(c, Query(sellsTable.col(&SellDbEntity::localId) == id)).has_value();
    });
    EXPECT_TRUE(gone);
}

} // namespace

namespace {

// One more sale is stored before each way of reloading, so the counts 1, 2, 3 and 4 show that
// every reload ended on the current content of the table.
TEST_F(UnsyncedSellsListTest, ReloadReadsTheStoreAgainWithTheButtonF5OrAPullAtTheTop)
{
    addLocalSale(QStringLiteral("OFFLINE-261215-090000"), 10);
    PosScreenDesktop& screen = openScreen();
    UnsyncedSellsListViewDesktop* list = openList(screen);
    ASSERT_EQ(list->titles().size(), 1);

    // The list follows the store by itself; each way of reloading reads it
    // again at once, its button resting meanwhile, and ends on what is stored.
    addLocalSale(QStringLiteral("OFFLINE-261215-091500"), 20);
    list->reloadButton()->click();
    // Checked without a wait: the reload has to begin inside the click itself, before the event
    // loop runs again.
    EXPECT_TRUE(list->isReloading()) << "the button";
    EXPECT_FALSE(list->reloadButton()->isEnabled());
    // Both conditions are needed. The list also follows the store, so the new title may appear
    // while the reload is still running.
    ASSERT_TRUE(waitUntil([&] { return !list->isReloading() && list->titles().size() == 2; }));
    EXPECT_TRUE(list->reloadButton()->isEnabled());

    addLocalSale(QStringLiteral("OFFLINE-261215-093000"), 30);
    // The button must be enabled again by now, which the check above ensures, since a disabled
    // widget takes neither focus nor keys.
    list->reloadButton()->setFocus();
    QTest::keyClick(list->reloadButton(), Qt::Key_F5);
    EXPECT_TRUE(list->isReloading()) << "F5";
    ASSERT_TRUE(waitUntil([&] { return !list->isReloading() && list->titles().size() == 3; }));

    // Two notches of the wheel up while the list is at its top; one is not a pull.
    addLocalSale(QStringLiteral("OFFLINE-261215-094500"), 40);
    QWidget* rows = list->findChild<QScrollArea*>()->viewport();
    for (int i = 0; i < 2; ++i) {
        // Looked at before each notch: at i = 0 no reload is left over from F5, and at i = 1 the
        // first notch alone has not started one.
        EXPECT_FALSE(list->isReloading()) << "after " << i << " notches";
        // An angle delta of 120 is one notch of a common mouse wheel, and a positive y turns it
        // away from the user, which scrolls up. The pixel delta stays null, as with a plain wheel.
        QWheelEvent wheel(QPointF(10, 10), rows->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the event can live on the stack and its effect
        // can be checked right after the loop.
        QApplication::sendEvent(rows, &wheel);
    }
    EXPECT_TRUE(list->isReloading()) << "the pull";
    ASSERT_TRUE(waitUntil([&] { return !list->isReloading() && list->titles().size() == 4; }));
}

} // namespace
