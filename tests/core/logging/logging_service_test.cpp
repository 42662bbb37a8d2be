/*
 * Drives the process-wide logging service against real files in a temporary folder and reads them
 * back from disk to judge the result. Each test starts from a reset service, calls init with a
 * folder, and then logs through logger() or Qt's own debug stream. Two tests differ: the frame
 * layout is checked directly on Logger::format, and use before init must throw. On Unix a further
 * test checks the permission bits of the folder and both log files.
 */
#include "core/logging/file_log_output.h"
#include "core/logging/logging_service.h"

#include <QDebug>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a missing log shows up as a failed comparison
// and not as an error here.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT in a helper returns from the helper alone; the calling test is marked failed but runs
// on. Resizing sets the length without writing data, so the ten-mebibyte cases stay cheap.
void writeBytes(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
}

class LoggingServiceTest : public ::testing::Test
{
protected:
    // The service's state is static and outlives a fixture object, so it is reset on both sides of
    // a test. TearDown runs before dir is destroyed, while the folder still exists.
    void SetUp() override { LoggingService::resetForTesting(); }
    void TearDown() override { LoggingService::resetForTesting(); }
    QTemporaryDir dir;
    QString logPath() const { return dir.filePath(QStringLiteral("app_log.txt")); }
    QString oldPath() const { return dir.filePath(QStringLiteral("app_log.old.txt")); }
};

TEST_F(LoggingServiceTest, RotatesOnlyAFileLargerThanTenMebibytes)
{
    struct Case {
        qint64 size;
        bool rotated;
    };
    // The limit is 10 * 1024 * 1024 = 10'485'760 bytes: exactly that size is kept, one byte more
    // is rotated.
    for (const Case c : {Case{10'485'761, true}, Case{10'485'760, false}}) {
        // SetUp runs once for the whole test, so the second case needs its own reset and must
        // clear the files the first one left.
        LoggingService::resetForTesting();
        QFile::remove(logPath());
        QFile::remove(oldPath());
        writeBytes(logPath(), c.size);
        {
            // The inner scope closes the file, which flushes "older log" to disk before init looks
            // at it.
            QFile older(oldPath());
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older log");
        }
        LoggingService::init(dir.path());
        if (c.rotated) {
            EXPECT_EQ(QFileInfo(oldPath()).size(), c.size) << "the big log replaces the old one";
            EXPECT_LT(QFileInfo(logPath()).size(), 10'000) << "a new log is begun";
        } else {
            EXPECT_EQ(readAll(oldPath()), QByteArray("older log"));
            EXPECT_GT(QFileInfo(logPath()).size(), c.size) << "appended in place";
        }
    }
}

TEST_F(LoggingServiceTest, InitTwiceWritesOneHeaderAndTheHeaderComesFirst)
{
    LoggingService::init(dir.path());
    LoggingService::init(dir.path());
    // The file is read back while the service is still running, so the line must have reached it
    // by the time info() returns.
    logger().info(QStringLiteral("[Test] hello"));
    const QByteArray log = readAll(logPath());
    EXPECT_EQ(log.count("--- Logging Initialized at "), 1);
    EXPECT_LT(log.indexOf("--- Logging Initialized at "), log.indexOf("[Test] hello"));
    // "yyyy-MM-dd HH:mm:ss.zzz" after the marker.
    const int at = log.indexOf("--- Logging Initialized at ") + 27;
    // The marker is 27 characters and the timestamp 10 + 1 + 12 = 23, so the closing dashes must
    // start at offset 23 after it.
    EXPECT_EQ(log.mid(at + 23, 4), QByteArray(" ---"));
}

TEST_F(LoggingServiceTest, QtDebugOutputIsCapturedWithPrintPrefixAtInfo)
{
    LoggingService::init(dir.path());
    // The temporary QDebug hands over its text when it is destroyed at the end of this statement,
    // so the next line can already read it.
    qDebug().noquote() << "abc";
    const QString log = QString::fromUtf8(readAll(logPath()));
    const int print = log.indexOf(QStringLiteral("PRINT: abc"));
    ASSERT_GE(print, 0);
    const int levelLine = log.lastIndexOf(QStringLiteral("INFO "), print);
    EXPECT_GE(levelLine, 0);
}

TEST_F(LoggingServiceTest, FramesEachMessageAndKeepsTheErrorText)
{
    const QStringList lines = Logger::format(Logger::Level::Error, QStringLiteral("[Sync] failed"),
                                             QStringLiteral("timeout"), QStringLiteral("2026-01-31 09:05:03.120"));
    // Stops the test before first() and last(), which must not be called on an empty list.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.first(), QStringLiteral("\u250C") + QString(119, QChar(0x2500)));
    EXPECT_EQ(lines.last(), QStringLiteral("\u2514") + QString(119, QChar(0x2500)));
    EXPECT_TRUE(lines.contains(QStringLiteral("\u251C") + QString(119, QChar(0x2504))));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("[Sync] failed")));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("timeout")));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("ERROR 2026-01-31 09:05:03.120")));
}

TEST_F(LoggingServiceTest, AnUnwritableDirectoryLeavesTheConsoleAlone)
{
    // A regular file where the directory should be: nothing can be created below it.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    writeBytes(blocker, 1);
    LoggingService::init(blocker + QStringLiteral("/logs"));
    // A failed file still counts as initialised; the empty path is what tells the two states
    // apart.
    EXPECT_TRUE(LoggingService::initialized());
    EXPECT_TRUE(LoggingService::logFilePath().isEmpty());
    EXPECT_NO_THROW(logger().warning(QStringLiteral("still logging")));
}

TEST_F(LoggingServiceTest, TheLoggerRefusesUseBeforeInit)
{
    try {
        logger();
        FAIL() << "expected a state error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "LoggingService.init() must be called before using the logger.");
    }
}

} // namespace

#ifdef Q_OS_UNIX
#include "test_support/file_modes.h"

namespace {

// The log names customers, users and sales: its folder and both its files are
// for the user who runs the program only, also when an older run left them open.
TEST_F(LoggingServiceTest, TheLogAndItsFolderAreTheUsersOnly)
{
    // With this mask plain creation would give 0644 and 0755, so the stricter modes below have to
    // come from the service itself.
    file_modes::ScopedUmask mask(022);
    const QString folder = dir.filePath(QStringLiteral("share/Morquent"));
    LoggingService::init(folder);
    logger().info(QStringLiteral("[Test] first run"));
    EXPECT_EQ(file_modes::of(folder + QStringLiteral("/app_log.txt")), 0600);
    EXPECT_EQ(file_modes::of(folder), 0700);
    EXPECT_EQ(file_modes::of(dir.filePath(QStringLiteral("share"))), 0700);

    // The second run meets existing files with loosened modes. The log is far below the rotation
    // limit, so the old file is tightened where it lies and not as part of a rename.
    LoggingService::resetForTesting();
    file_modes::set(folder, 0755);
    file_modes::set(folder + QStringLiteral("/app_log.txt"), 0644);
    writeBytes(folder + QStringLiteral("/app_log.old.txt"), 10);
    file_modes::set(folder + QStringLiteral("/app_log.old.txt"), 0644);
    LoggingService::init(folder);
    EXPECT_EQ(file_modes::of(folder), 0700);
    EXPECT_EQ(file_modes::of(folder + QStringLiteral("/app_log.txt")), 0600);
    EXPECT_EQ(file_modes::of(folder + QStringLiteral("/app_log.old.txt")), 0600);
    EXPECT_TRUE(readAll(folder + QStringLiteral("/app_log.txt")).contains("[Test] first run")) << "appended, not begun anew";
}

} // namespace
#endif
