// The module's lists among those the warm-up reads ahead for offline use,
// asked of the sandbox as the warm-up asks them: each is a list the server
// has (the sales targets are read per user: the sandbox has no list of them).

#include "core/feature_registry/feature_registry.h"
#include "core/http/api_error.h"
#include "core/http/offline_read_paths.h"
#include "core/http/offline_warmup.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/warmup_reads.h"

#include <gtest/gtest.h>

POS_FEATURE(module_essentials);

class EssentialsWarmupTest : public SandboxTest
{
protected:
    EssentialsWarmupTest() { setup_.signIn = true; }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
    }
};

TEST_F(EssentialsWarmupTest, EveryListTheModuleWarmsUpIsOneTheServerAnswers)
{
    FeatureRegistry features;
    posFeature_module_essentials(features);
    features.startProcess();
    QStringList paths;
    for (const QString& path : OfflineWarmup::listPaths())
        if (!path.startsWith(QLatin1String("/crm/")) && path != QLatin1String("/cash-registers") &&
            path != QLatin1String("/discounts") && path != QLatin1String("/sales-targets"))
            paths << path;
    ASSERT_TRUE(paths.contains(QStringLiteral("/messages")));
    ASSERT_TRUE(paths.contains(QStringLiteral("/settings/Essentials")));
    for (const QString& path : paths)
        EXPECT_EQ(warmupPageStatus(client(), path), 200) << path.toStdString();
}

// The warm-up reads ahead only what the signed-in user may open: a user
// without the payroll right gets nobody's pay read into the cache.
class EssentialsWarmupRightsTest : public SandboxTest
{
protected:
    EssentialsWarmupRightsTest()
    {
        setup_.signIn = true;
        setup_.testOwnsSession = true;
    }
};

TEST_F(EssentialsWarmupRightsTest, ListsTheUserMayNotOpenAreNotReadAhead)
{
    setConnected(true);
    FeatureRegistry features;
    posFeature_module_essentials(features);
    features.startProcess();
    OfflineWarmupSettings settings;
    settings.businessHour = [] { return 23; };
    settings.userAway = [] { return true; };
    QStringList asked;
    settings.holds = [&asked](const QStringList& anyOf) {
        asked += anyOf;
        return anyOf.contains(QStringLiteral("essentials.crud_own_leave"));
    };
    container().read(offlineWarmupSettingsProvider).set(settings);
    awaitTask(OfflineWarmup::maybeRun(container()));
    EXPECT_EQ(server().stats().requestCount("/payrolls"), 0);
    EXPECT_EQ(server().stats().requestCount("/attendance"), 0);
    EXPECT_EQ(server().stats().requestCount("/leaves"), 1) << "the right held";
    EXPECT_EQ(server().stats().requestCount("/holidays"), 1) << "a list anyone opens";
    EXPECT_EQ(server().stats().requestCount("/todos"), 1) << "a list anyone opens";
    EXPECT_TRUE(asked.contains(QStringLiteral("essentials.view_all_payroll")));
}
