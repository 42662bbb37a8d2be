// A server-only list that failed, or shows its offline copy, reads again by
// itself when the connection comes back, and never shows the copy's time
// over an error with no rows.

#include "payroll_sandbox_test.h"

#include "core/feature_registry/feature_registry.h"
#include "modules/essentials/holidays/views/holidays.h"

#include <QLabel>

POS_FEATURE(module_essentials);

namespace {

using sandbox::FaultRule;

class ListsOnReturnTest : public PayrollSandboxTest
{
protected:
    // Copies are kept for the signed-in owner of the session.
    ListsOnReturnTest() { setup_.testOwnsSession = true; }
    static void SetUpTestSuite()
    {
        // The module's offline reads, as the program's start-up registers them.
        FeatureRegistry features;
        posFeature_module_essentials(features);
        features.startProcess();
    }
    int holidayReads() { return server().stats().requestCount("/holidays", "GET"); }
};

TEST_F(ListsOnReturnTest, TheHolidaysReadAgainAfterThreeFailuresAndTheServersReturn)
{
    HolidayListScreen screen(container());
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.hasLoaded() && !screen.isLoading(); }, 10000));
    ASSERT_EQ(screen.stateName(), "rows");
    const int shown = screen.total();

    // Three failures in a row: the program counts the server gone.
    server().addFault(FaultRule::fail(500, 3, "/holidays").onlyFor("GET"));
    for (int i = 0; i < 3; ++i) {
        const int loads = screen.loads();
        screen.readAgain();
        ASSERT_TRUE(waitUntil([&] { return screen.loads() > loads && !screen.isLoading(); }, 10000));
        EXPECT_TRUE(screen.error().has_value());
    }
    setConnected(false);
    server().clearFaults();
    const int before = holidayReads();
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading() && !screen.error() && holidayReads() > before; }, 10000))
        << "read again without a press of Refresh";
    EXPECT_EQ(screen.stateName(), "rows");
    EXPECT_EQ(screen.total(), shown);
    EXPECT_FALSE(screen.isOffline());
}

TEST_F(ListsOnReturnTest, AnOfflineCopyGivesWayToTheLiveListAndNeverStandsOverAnError)
{
    HolidayListScreen screen(container());
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.hasLoaded() && !screen.isLoading(); }, 10000));
    setConnected(false);
    screen.readAgain();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading() && screen.isOffline(); }, 10000));
    EXPECT_TRUE(screen.offlineBar()->isVisibleTo(&screen));

    // The copy gone (another business's data cleared, say): a read that fails
    // keeps the copy's rows under their bar, or says the error alone.
    awaitTask(cacheStore_->clear());
    screen.readAgain();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading() && screen.error().has_value(); }, 10000));
    EXPECT_TRUE(!screen.offlineBar()->isVisibleTo(&screen) || screen.tableWidget()->model()->rowCount() > 0)
        << "no offline copy over an error with no rows";

    const int before = holidayReads();
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading() && !screen.error() && holidayReads() > before; }, 10000));
    EXPECT_EQ(screen.stateName(), "rows");
    EXPECT_FALSE(screen.offlineBar()->isVisibleTo(&screen));
}

} // namespace
