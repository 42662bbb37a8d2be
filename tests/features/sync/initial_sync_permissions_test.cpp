// The permissions step of the initial sync against the sandbox: the profile
// decides which downloads run, so one the server did not give fails the run.

#include "core/database/app_settings_table.h"
#include "core/database/queued_operation.h"
#include "core/database/schema.h"
#include "core/http/rate_limit_retry.h"
#include "core/sync/initial_sync_manager.h"
#include "core/sync/sync_progress.h"
#include "core/sync/sync_registry.h"
#include "features/sync/initial_sync_sources.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"

#include <gtest/gtest.h>

namespace {

class InitialSyncPermissionsTest : public SandboxTest
{
protected:
    InitialSyncPermissionsTest()
    {
        setup_.signIn = true;
        auto schema = std::make_shared<Schema>(1);
        schema->table(appSettingsTable).table(queuedOperationsTable);
        setup_.schema = schema;
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        RateLimitRetry::setSleepForTesting([](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
        setConnected(true);
        progress_ = container().listen<SyncProgressNotifier>(syncProgressProvider, [](SyncProgressNotifier&) {});
    }
    void TearDown() override
    {
        RateLimitRetry::setSleepForTesting({});
        SandboxTest::TearDown();
    }

    void configure(ProviderContainer& container) override
    {
        // Only the sign-in's own sources: the permissions, then nothing else to download.
        SyncRegistry registry;
        registerSignInSyncSources(registry);
        // The signed-in user comes from the sign-in screens, not part of this
        // suite: the demo administrator the fixture signs in.
        registry.engine.signedInUserId = [](Ref&) { return std::optional<qint64>(1); };
        container.overrideWithBuild<SyncRegistry>(syncRegistryProvider,
                                                  [registry](Ref&) { return std::make_unique<SyncRegistry>(registry); });
    }

    SyncProgress perform()
    {
        awaitTask(container().read(manager_).perform());
        return container().read(syncProgressProvider).state();
    }
    int permissionRequests() const { return server_->stats().requestCount("/permissions/current-permissions"); }

    const Provider<InitialSyncManager> manager_{QStringLiteral("testInitialSync"), [](Ref& ref) {
        InitialSyncManager::Options options;
        options.completedPauseMs = 0;
        return std::make_unique<InitialSyncManager>(ref, options);
    }};
    ProviderSubscription progress_;
};

TEST_F(InitialSyncPermissionsTest, AProfileTheServerDidNotGiveFailsTheRunAndRetryFetchesItAgain)
{
    // Four answers of 429: the first request and its three re-sends.
    server_->addFault(sandbox::FaultRule::rateLimit("1", 4, "/permissions/current-permissions"));
    SyncProgress progress = perform();
    EXPECT_TRUE(progress.hasError);
    EXPECT_EQ(progress.errorMessageKey, QStringLiteral("sync_error_prefix"));
    ASSERT_TRUE(progress.errorDetails);
    EXPECT_TRUE(progress.errorDetails->contains(
        QStringLiteral("Critical sync step 'sync_step_fetching_permissions' failed: The permissions could not be fetched "
                       "from the server")))
        << progress.errorDetails->toStdString();
    EXPECT_DOUBLE_EQ(progress.percentage, 0.02) << "nothing after the permissions ran";
    EXPECT_EQ(permissionRequests(), 4);

    // Retry: the stand-in the provider kept is not taken; the profile is asked for again.
    progress = perform();
    EXPECT_FALSE(progress.hasError) << (progress.errorDetails ? progress.errorDetails->toStdString() : "");
    EXPECT_EQ(progress.messageKey, QStringLiteral("sync_step_completed"));
    EXPECT_EQ(permissionRequests(), 5);
}

TEST_F(InitialSyncPermissionsTest, AProfileTheServerAnsweredIsUsedWithoutAskingAgain)
{
    SyncProgress progress = perform();
    EXPECT_FALSE(progress.hasError);
    EXPECT_EQ(progress.messageKey, QStringLiteral("sync_step_completed"));
    progress = perform();
    EXPECT_FALSE(progress.hasError);
    EXPECT_EQ(permissionRequests(), 1) << "the profile the server gave is kept";
}

} // namespace
