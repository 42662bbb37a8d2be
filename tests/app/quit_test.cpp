// The real program, started with a fresh home and quit right after its first
// window: what is still starting then (the new database, its first jobs, the
// services) ends inside the program's own run, and the process exits cleanly.
#include "program_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Enough for a loaded two-core machine; a hang at exit shows as a time-out.
constexpr int kRunTimeLimitMs = 60000;

TEST(QuitTest, QuittingRightAfterTheFirstWindowExitsCleanlyEveryTime)
{
    const QString program = programPath();
    ASSERT_FALSE(program.isEmpty()) << "the program is built beside the tests (or set MORQUENT_POS_PROGRAM)";

    // A few at a time: the quit then also meets a busy machine, as on a till.
    constexpr int kRuns = 20;
    constexpr int kTogether = 4;
    int clean = 0;
    for (int batch = 0; batch < kRuns / kTogether; ++batch) {
        std::vector<std::unique_ptr<ProgramRun>> runs;
        for (int i = 0; i < kTogether; ++i) {
            runs.push_back(std::make_unique<ProgramRun>());
            ASSERT_TRUE(runs.back()->home.isValid());
            runs.back()->start(program);
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            QProcess& p = runs[i]->process;
            const int number = batch * kTogether + static_cast<int>(i) + 1;
            ASSERT_TRUE(p.waitForStarted(kRunTimeLimitMs)) << "run " << number << ": " << p.errorString().toStdString();
            const bool ended = p.waitForFinished(kRunTimeLimitMs);
            if (!ended) {
                p.kill();
                p.waitForFinished();
            }
            const std::string out = p.readAllStandardOutput().toStdString();
            const std::string err = p.readAllStandardError().right(2000).toStdString();
            EXPECT_TRUE(ended) << "run " << number << " did not end";
            EXPECT_TRUE(out.find("FIRST_WINDOW_SHOWN") != std::string::npos) << "run " << number << ":\n" << err;
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "run " << number << " ended by a signal:\n" << err;
            EXPECT_EQ(p.exitCode(), 0) << "run " << number << ":\n" << err;
            if (ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                ++clean;
        }
    }
    EXPECT_EQ(clean, kRuns);
}

} // namespace
