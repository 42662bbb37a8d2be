// Every list a part of the program registers for the warm-up is one the
// sandbox answers: a part that reads ahead a list for offline use brings its
// sandbox route with it, or this names the path it left without one.

#include "app_registrations.h"
#include "core/http/api_error.h"
#include "core/http/offline_read_paths.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"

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
    for (const QString& path : paths) {
        int status = 0;
        try {
            // As the warm-up asks: the first page.
            status = awaitTask(client().get(path, {{QStringLiteral("page"), QStringLiteral("1")},
                                                   {QStringLiteral("per_page"), QStringLiteral("50")}}))
                         .statusCode;
        } catch (const ApiError& e) {
            status = e.response() ? e.response()->statusCode : -1;
        }
        EXPECT_EQ(status, 200) << path.toStdString() << " has no sandbox route that answers it";
    }
}

} // namespace
