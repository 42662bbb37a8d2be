// A server-only list that failed, or shows its offline copy, reads again by
// itself when the connection comes back, and never shows the copy's time
// over an error with no rows.

#include "payroll_sandbox_test.h"

#include "core/connectivity/connectivity_service.h"
#include "core/feature_registry/feature_registry.h"
#include "core/http/api_client.h"
#include "modules/essentials/holidays/views/holidays.h"
#include "modules/essentials/leave_types/views/leave_types.h"
#include "modules/essentials/shifts/views/shifts.h"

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
    // Failing until cleared: a read the server's other answers start meets the fault too.
    server().addFault(FaultRule::fail(500, -1, "/holidays").onlyFor("GET"));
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

// A read that failed while the program still counted the server reachable
// (one failure, not three): no return of the connection is ever heard, so
// the list reads again once the server answers anything again, a probe or
// another read, and leaves its error or its copy without a press of Refresh.
enum class Answer { probe, anotherRead };
// The screen, and the list shell it is.
struct OpenList {
    std::unique_ptr<QWidget> widget;
    ListShellBase* list = nullptr;
};
struct FailedWhileOnline {
    const char* name;
    std::function<OpenList(ProviderContainer&)> open;
    std::string path;
    FaultRule fault;
    bool showsCopy; // the failure falls back on the offline copy, else shows the error
    Answer answer;
};

void PrintTo(const FailedWhileOnline& k, std::ostream* out) { *out << k.name; }

// The lists' own back-off for a copy is put far off: only the hook may read them again here.
template <class Screen>
OpenList withoutCopyRetry(std::unique_ptr<Screen> screen)
{
    screen->setCopyRetryDelay(600000);
    ListShellBase* list = screen.get();
    return {std::move(screen), list};
}

class ListsReadAgainWhenAnsweredTest : public ListsOnReturnTest, public testing::WithParamInterface<FailedWhileOnline>
{
};

TEST_P(ListsReadAgainWhenAnsweredTest, AfterTheirOwnReadFailedWhileOnline)
{
    const FailedWhileOnline& k = GetParam();
    const OpenList opened = k.open(container());
    ListShellBase* screen = opened.list;
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return screen->hasLoaded() && !screen->isLoading(); }, 10000));
    ASSERT_EQ(screen->stateName(), "rows");
    const int shown = screen->total();

    server().addFault(k.fault);
    const int loads = screen->loads();
    screen->reload(true);
    ASSERT_TRUE(waitUntil([&] { return screen->loads() > loads && !screen->isLoading(); }, 10000));
    if (k.showsCopy) {
        ASSERT_TRUE(screen->isOffline() && screen->offlineBar()->isVisibleTo(screen));
    } else {
        ASSERT_TRUE(screen->error().has_value());
    }
    ASSERT_TRUE(container().read(isConnectedProvider).value()) << "one failure leaves the program online";

    server().clearFaults();
    const int before = server().stats().requestCount(k.path, "GET");
    if (k.answer == Answer::probe)
        awaitTask(connectivity().probe());
    else
        awaitTask(container().read(dioProvider).get(QStringLiteral("/business-details")));
    ASSERT_TRUE(waitUntil(
        [&] {
            return !screen->isLoading() && !screen->error() && !screen->isOffline()
                   && server().stats().requestCount(k.path, "GET") > before;
        },
        20000))
        << "read again without a press of Refresh";
    EXPECT_EQ(screen->stateName(), "rows");
    EXPECT_EQ(screen->total(), shown);
    EXPECT_FALSE(screen->offlineBar()->isVisibleTo(screen));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListsReadAgainWhenAnsweredTest,
    testing::Values(
        FailedWhileOnline{"HolidaysAfterA500",
                          [](ProviderContainer& c) { return withoutCopyRetry(std::make_unique<HolidayListScreen>(c)); },
                          "/holidays", FaultRule::fail(500, -1, "/holidays").onlyFor("GET"), false, Answer::anotherRead},
        FailedWhileOnline{"ShiftsOnTheirCopyAfterA503",
                          [](ProviderContainer& c) {
                              return withoutCopyRetry(std::make_unique<ShiftListScreen>(c, shiftList()));
                          },
                          "/shifts", FaultRule::fail(503, -1, "/shifts").onlyFor("GET"), true, Answer::probe},
        FailedWhileOnline{"LeaveTypesOnTheirCopyAfterACutConnection",
                          [](ProviderContainer& c) {
                              return withoutCopyRetry(std::make_unique<LeaveTypeListScreen>(c, leaveTypeList()));
                          },
                          "/leave-types", FaultRule::drop(-1, "/leave-types").onlyFor("GET"), true,
                          Answer::anotherRead}),
    [](const testing::TestParamInfo<FailedWhileOnline>& info) { return std::string(info.param.name); });

} // namespace
