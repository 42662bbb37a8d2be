// Every list the warm-up reads ahead for offline use is one the sandbox
// answers (the sales targets are read per user: the sandbox has no list of
// them), or this names the path left without a route.

#include "app_registrations.h"
#include "core/http/offline_warmup.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/warmup_reads.h"

#include <gtest/gtest.h>

namespace {

class ProgramOfflineReadsTest : public SandboxTest
{
protected:
    ProgramOfflineReadsTest() { setup_.signIn = true; }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
    }
};

TEST_F(ProgramOfflineReadsTest, EveryListAPartWarmsUpIsOneTheSandboxAnswers)
{
    registerFeatures();
    const QStringList paths = OfflineWarmup::listPaths();
    ASSERT_GT(paths.size(), 10);
    for (const QString& path : paths) {
        if (path == QLatin1String("/sales-targets"))
            continue;
        EXPECT_EQ(warmupPageStatus(client(), path), 200) << path.toStdString() << " has no sandbox route that answers it";
    }
}

} // namespace
