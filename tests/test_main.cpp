#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/logging/logging_service.h"
#include "core/widgets/wheel_guard.h"

namespace {
// CTest runs a suite's tests in one process; each test still starts in a home
// of its own, as it would in a process of its own: the settings, the data
// and cache folders and the documents it writes are gone before the next
// test starts. The log stays in the process's home, where it was opened.
class TestHomes : public ::testing::EmptyTestEventListener
{
public:
    explicit TestHomes(QString root) : root_(std::move(root)) {}

    void OnTestStart(const ::testing::TestInfo&) override
    {
        current_ = root_ + QStringLiteral("/test-%1").arg(++count_);
        QDir().mkpath(current_);
        moveHome(current_);
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        moveHome(root_);
        QDir(current_).removeRecursively();
    }

private:
    static void moveHome(const QString& home)
    {
        qputenv("HOME", home.toUtf8());
        // QSettings takes its folder once per process: it follows the home here.
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    }

    QString root_;
    QString current_;
    int count_ = 0;
};

// A test that runs longer than MORQUENT_TEST_TIMEOUT seconds stops the
// program and is named: with a suite's tests in one process, CTest's own
// time-out is the whole suite's and could not tell which test hung.
class TestWatchdog : public ::testing::EmptyTestEventListener
{
public:
    explicit TestWatchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}

    ~TestWatchdog() override
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        {
            const std::lock_guard lock(mutex_);
            running_ = std::string(test.test_suite_name()) + '.' + test.name();
            deadline_ = std::chrono::steady_clock::now() + limit_;
        }
        changed_.notify_all();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        {
            const std::lock_guard lock(mutex_);
            deadline_.reset();
        }
        changed_.notify_all();
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (!deadline_) {
                changed_.wait(lock);
                continue;
            }
            const auto deadline = *deadline_;
            changed_.wait_until(lock, deadline);
            if (!stopping_ && deadline_ && *deadline_ == deadline && std::chrono::steady_clock::now() >= deadline) {
                std::fprintf(stderr, "\n[  TIMEOUT ] %s ran longer than %lld s; the program stops.\n", running_.c_str(),
                             static_cast<long long>(limit_.count()));
                std::fflush(stdout);
                std::fflush(stderr);
                std::_Exit(124);
            }
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string running_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool stopping_ = false;
    std::thread thread_;
};

// CTest takes a run for skipped when this line is in its output: only when it
// ran tests and every one of them skipped itself (a suite with one skipped
// test among others passes or fails on the others).
class AllSkippedLine : public ::testing::EmptyTestEventListener
{
    void OnTestProgramEnd(const ::testing::UnitTest& run) override
    {
        if (run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
            std::printf("[ ALL SKIPPED ] %d tests\n", run.skipped_test_count());
    }
};

bool listsTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--gtest_list_tests"))
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // Listing the tests (CTest does it once per build of the program) needs
    // neither the application nor the log.
    if (listsTests(argc, argv)) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    // Tests run headless unless a caller asked for a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep every well-known directory away from the user's real files, and
    // each test process away from the others that CTest runs beside it.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pos-test-XXXXXX"));
    const bool ownHome = home.isValid() && qEnvironmentVariableIsEmpty("MORQUENT_TEST_KEEP_HOME");
    if (ownHome)
        qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // A binary that checks what fits on a given screen asks for one
    // (MORQUENT_TEST_SCREEN=1366x768): it then runs on the headless platform
    // with one screen of that size instead of its default, whatever display
    // the caller has.
    const QRegularExpressionMatch screen =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(qEnvironmentVariable("MORQUENT_TEST_SCREEN"));
    if (screen.hasMatch() && home.isValid()) {
        const QString path = home.filePath(QStringLiteral("screen.json"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2, )"
                                      R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                           .arg(screen.captured(1), screen.captured(2))
                           .toUtf8());
            file.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MorquentPOSTests"));
    QApplication::setOrganizationName(QStringLiteral("MorquentTests"));
    // Code under test logs; the log goes to the test's own temporary home.
    LoggingService::init();
    // Forms meet the mouse wheel as in the program.
    wheel_guard::guardApplication();
    ::testing::InitGoogleTest(&argc, argv);

    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    TestHomes homes(home.path());
    if (ownHome)
        listeners.Append(&homes);
    std::optional<TestWatchdog> watchdog;
    bool limited = false;
    const int limit = qEnvironmentVariableIntValue("MORQUENT_TEST_TIMEOUT", &limited);
    if (limited && limit > 0) {
        watchdog.emplace(std::chrono::seconds(limit));
        listeners.Append(&*watchdog);
    }
    AllSkippedLine skipped;
    listeners.Append(&skipped);

    const int result = RUN_ALL_TESTS();
    // The listeners are this function's: gtest must not delete them.
    listeners.Release(&skipped);
    if (watchdog)
        listeners.Release(&*watchdog);
    if (ownHome)
        listeners.Release(&homes);
    return result;
}
