// The real program's first start in a fresh home, under the usual umask 022
// of a shop's machine: everything it made there (the database with its
// write-ahead log and index, the log, the preferences and their folders) is
// for the user who ran it only.
#include "program_run.h"

#include "test_support/file_modes.h"

#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <iostream>

#ifdef Q_OS_UNIX
namespace {

TEST(FileModesRunTest, EveryFileAFreshStartMakesIsTheUsersOnly)
{
    const QString program = programPath();
    ASSERT_FALSE(program.isEmpty()) << "the program is built beside the tests (or set MORQUENT_POS_PROGRAM)";
    ProgramRun run;
    ASSERT_TRUE(run.home.isValid());
    {
        file_modes::ScopedUmask mask(022);
        run.start(program);
        ASSERT_TRUE(run.process.waitForStarted(60000));
    }
    ASSERT_TRUE(run.process.waitForFinished(60000)) << "the program did not end";
    ASSERT_EQ(run.process.exitCode(), 0) << run.process.readAllStandardError().right(2000).toStdString();

    // The folders the run was handed were made by this test, 0755 under its mask.
    const QString root = run.home.path();
    const QStringList handed{root, root + "/config", root + "/data", root + "/cache", root + "/state", root + "/runtime"};
    QStringList made;
    bool sawDatabase = false, sawWal = false, sawLog = false;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (handed.contains(path) || QFileInfo(path).isSymLink())
            continue;
        const int mode = file_modes::of(path);
        made << QStringLiteral("%1 %2").arg(mode, 4, 8, QLatin1Char('0')).arg(path.mid(root.size()));
        EXPECT_EQ(mode & 077, 0) << path.mid(root.size()).toStdString() << " is " << std::oct << mode;
        sawDatabase |= path.endsWith(QLatin1String("morquent_offline_db_v1.sqlite"));
        sawWal |= path.endsWith(QLatin1String("morquent_offline_db_v1.sqlite-wal"));
        sawLog |= path.endsWith(QLatin1String("/app_log.txt"));
    }
    for (const QString& line : made)
        std::cout << "[ made     ] " << line.toStdString() << "\n";
    EXPECT_TRUE(sawDatabase);
    EXPECT_TRUE(sawLog);
    (void)sawWal; // checkpointed away at a clean exit
}

} // namespace
#endif
