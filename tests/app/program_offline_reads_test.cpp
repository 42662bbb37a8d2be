// Every list a part of the program registers for the warm-up is one the
// sandbox answers: a part that reads ahead a list for offline use brings its
// sandbox route with it, or this names the path it left without one.

#include "app_registrations.h"
#include "core/http/offline_read_paths.h"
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
    const QStringList paths = offline_read_paths::warmup();
    ASSERT_GT(paths.size(), 10) << "the parts registered their reads";
    for (const QString& path : paths)
        EXPECT_EQ(warmupPageStatus(client(), path), 200) << path.toStdString() << " has no sandbox route that answers it";
}

} // namespace
