// The loads a provider starts as it builds its notifier, and the calls a
// hook starts for whoever does not wait for them (a queue pass asked for by a
// write, a sale taken into the sales lists' copy), and the calls services
// start on their own: each is held until it ends, and the end of the container
// ends it, so that none is left waiting when the program has gone.

#include "features/sell/sell_sandbox_fixture.h"

#include "core/http/api_session.h"
#include "core/http/connectivity_probe.h"
#include "core/http/offline_warmup.h"
#include "core/http/offline_warmup_schedule.h"
#include "core/http/token_refresher.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/providers/task_scope.h"
#include "core/sync/sync_service.h"
#include "core/theme/desktop_appearance.h"
#include "core/theme/locale_provider.h"
#include "core/theme/theme_provider.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/repositories/sales_list_options_repository.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"
#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <functional>

namespace {

class ProviderFirstLoadsTest : public SellSandboxTest
{
protected:
    struct Case {
        const char* what;
        std::function<void(ProviderContainer&)> prepare;
        std::function<void(ProviderContainer&)> start;
    };

    // Each case in a container of its own: what the call needs is built
    // first, so that only the call itself is counted, then the call is
    // started and the container goes at once, while it still waits (on the
    // server, the local database or another provider).
    void expectEachEndsWithTheContainer(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            container_.reset();
            const int idle = task_scope::unfinished();
            container_ = makeContainer();
            c.prepare(container());
            const int before = task_scope::unfinished();
            c.start(container());
            EXPECT_GT(task_scope::unfinished(), before) << "the call is held";
            container_.reset();
            EXPECT_EQ(task_scope::unfinished(), idle) << "it ended with the container";
        }
        container_ = makeContainer();
    }

    // The business's profile without the sign-in feature, which this
    // program does not link: none read yet.
    void configure(ProviderContainer& container) override
    {
        SellSandboxTest::configure(container);
        container.overrideWithBuild<BusinessDetailsNotifier>(
            businessDetailsProvider, [](Ref&) { return std::make_unique<BusinessDetailsNotifier>(); });
    }
};

TEST_F(ProviderFirstLoadsTest, EachIsHeldUntilItEndsAndEndsWithTheContainer)
{
    const std::vector<Case> cases = {
        {"the payment methods",
         [](ProviderContainer& c) {
             c.read(businessDetailsProvider);
             c.read(paymentMethodsRepositoryProvider);
         },
         [](ProviderContainer& c) { c.read(paymentMethodsProvider); }},
        {"the sales lists' options", [](ProviderContainer& c) { c.read(salesListOptionsRepositoryProvider); },
         [](ProviderContainer& c) { c.read(salesListOptionsProvider); }},
        {"the sales permissions",
         [](ProviderContainer& c) {
             c.read(userAuthProfileProvider);
             c.read(salesListOptionsProvider);
         },
         [](ProviderContainer& c) { c.read(salesPermissionsProvider); }},
        {"the user's rights", [](ProviderContainer& c) { c.read(userAuthProfileRepositoryProvider); },
         [](ProviderContainer& c) { c.read(userAuthProfileProvider); }},
        {"the held orders", [](ProviderContainer& c) { c.read(posSettingsRepositoryProvider); },
         [](ProviderContainer& c) { c.read(heldOrdersProvider); }},
        {"the unsent sales", [](ProviderContainer& c) { c.read(unsyncedSellsRepositoryProvider); },
         [](ProviderContainer& c) { c.read(unsyncedSellsProvider); }},
        {"the forced keyboard", [](ProviderContainer&) {},
         [](ProviderContainer& c) { c.read(forceVirtualKeyboardProvider); }},
        {"the language", [](ProviderContainer&) {}, [](ProviderContainer& c) { c.read(localeProvider); }},
        {"the theme", [](ProviderContainer& c) { c.read(desktopAppearanceProvider); },
         [](ProviderContainer& c) { c.read(themeProvider); }},
        {"a queue pass asked for by a write",
         [this](ProviderContainer& c) {
             signIn();
             setConnected(true);
             c.read(syncServiceProvider);
         },
         [](ProviderContainer& c) { c.read(syncServiceProvider).requestSync(true); }},
        {"a booked sale taken into the lists' copy", [](ProviderContainer& c) { c.read(workflowGatewayProvider); },
         [](ProviderContainer& c) { c.read(workflowGatewayProvider).takeInNewSale(); }},
    };
    // A sale waiting in the queue: the pass asks the server to book it.
    queueOfflineSale(QStringLiteral("OFFLINE-1"));
    expectEachEndsWithTheContainer(cases);
}

// The calls the services start on their own (a timer, an adapter's change, a
// request that met an expired token): each is held in its service and ends
// with the container, also those that ask the server over a transport of
// their own, which the end of the container stops.
TEST_F(ProviderFirstLoadsTest, EachCallAServiceStartsOnItsOwnEndsWithTheContainer)
{
    // Waiters of the renewal, as a request that met a 401 waits: they end with it.
    TaskScope waiters;
    const std::vector<Case> cases = {
        {"a try of the offline warm-up",
         [](ProviderContainer& c) {
             // The cache of a signed-in user, which the warm-up fills.
             c.read(apiSessionProvider).setCacheOwner(QStringLiteral("1"));
             c.overrideWithBuild<OfflineWarmupSchedule>(offlineWarmupScheduleProvider, [](Ref& ref) {
                 return std::make_unique<OfflineWarmupSchedule>(ref.container(),
                                                                OfflineWarmupSchedule::Timings{0, 1'200'000});
             });
         },
         [](ProviderContainer& c) {
             c.read(offlineWarmupScheduleProvider);
             ASSERT_TRUE(waitUntil([] { return OfflineWarmup::running(); }));
         }},
        {"the connectivity probe", [](ProviderContainer&) {},
         // Built, the service reads the adapters and asks the server at once.
         [](ProviderContainer& c) { c.read(connectivityServiceProvider); }},
        {"the token's renewal",
         [](ProviderContainer& c) {
             // A refresh token the server does not know: the renewal asks it all the same.
             awaitTask(c.read(apiSessionProvider).tokens().setRefreshToken(QStringLiteral("stale-refresh-token")));
             c.read(tokenRefresherProvider);
         },
         [&waiters](ProviderContainer& c) { waiters.start(c.read(tokenRefresherProvider).renewedToken()); }},
    };
    expectEachEndsWithTheContainer(cases);
    EXPECT_EQ(waiters.running(), 0);
    EXPECT_FALSE(OfflineWarmup::running());
}

} // namespace
