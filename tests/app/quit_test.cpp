// The real program, started with a fresh home and quit right after its first
// window: what is still starting then (the new database, its first jobs, the
// services) ends inside the program's own run, and the process exits cleanly.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The program itself, built beside the tests.
QString programPath()
{
    const QString set = qEnvironmentVariable("MORQUENT_POS_PROGRAM");
    if (!set.isEmpty())
        return set;
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        const QString candidate = dir.filePath(QStringLiteral("src/morquent_pos"));
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    } while (dir.cdUp());
    return QString();
}

// One run of the program in a home of its own, nothing in it yet.
struct ProgramRun {
    QTemporaryDir home;
    QProcess process;

    void start(const QString& program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = home.path();
        for (const char* dir : {"config", "data", "cache", "state", "runtime"})
            QDir(root).mkpath(QString::fromLatin1(dir));
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MORQUENT_LOG_CONSOLE"), QStringLiteral("0"));
        env.insert(QStringLiteral("MORQUENT_EXIT_AFTER_SHOWN"), QStringLiteral("1"));
        // A server nobody answers on: the sign-in screen comes up, its probes fail fast.
        env.insert(QStringLiteral("MORQUENT_OAUTH_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.insert(QStringLiteral("MORQUENT_OAUTH_CLIENT_SECRET"), QStringLiteral("quit-test"));
        env.remove(QStringLiteral("MORQUENT_CONFIG_FILE"));
        env.remove(QStringLiteral("MORQUENT_SIGN_IN_USER"));
        env.remove(QStringLiteral("MORQUENT_SIGN_IN_PASSWORD"));
        process.setProcessEnvironment(env);
        process.setProgram(program);
        process.start();
    }
};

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
