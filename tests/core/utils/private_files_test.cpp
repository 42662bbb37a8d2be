/*
 * Checks, on Unix only, that new folders and files are open to their owner alone and that existing
 * ones with wider permissions are narrowed. Each test sets modes in its own temporary folder,
 * calls the helpers and reads the modes back. prepareFile() serves both purposes: it makes a
 * missing file and narrows one that is there.
 */
#include "core/utils/private_files.h"

#include "test_support/file_modes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
namespace {

class PrivateFilesTest : public ::testing::Test
{
protected:
    QString at(const QString& name) const { return dir.filePath(name); }
    // A machine's usual mask: whatever is made without care is readable by all.
    file_modes::ScopedUmask mask{022};
    QTemporaryDir dir;
};

TEST_F(PrivateFilesTest, FoldersAndFilesAreMadeForTheirUserOnly)
{
    ASSERT_TRUE(QDir().mkdir(at("shared")));
    // Set outright, so the later check that 0755 is kept does not depend on how mkdir applies the
    // mask.
    file_modes::set(at("shared"), 0755);
    ASSERT_TRUE(private_files::makeDirectory(at("shared/a/b")));
    EXPECT_EQ(file_modes::of(at("shared")), 0755) << "a folder that was there keeps its permissions";
    // The level made on the way is private too, not just the last one; the mask alone would leave
    // it at 0755.
    EXPECT_EQ(file_modes::of(at("shared/a")), 0700);
    EXPECT_EQ(file_modes::of(at("shared/a/b")), 0700);
    EXPECT_TRUE(private_files::makeDirectory(at("shared/a/b"))) << "an existing folder is fine";

    ASSERT_TRUE(private_files::prepareFile(at("shared/a/b/f.txt")));
    EXPECT_EQ(file_modes::of(at("shared/a/b/f.txt")), 0600);
    EXPECT_FALSE(private_files::prepareFile(at("missing/f.txt"))) << "no folder to make it in";
}

TEST_F(PrivateFilesTest, WiderFilesAndFoldersOfAnOlderRunAreNarrowed)
{
    struct Case {
        const char* name;
        bool folder;
        int before;
        int after;
    };
    // Narrowing only takes permissions away: 0400 stays 0400 and does not gain the owner's write
    // bit.
    const Case cases[] = {
        {"readable file", false, 0644, 0600}, {"writable by all", false, 0666, 0600},
        {"private file", false, 0600, 0600},  {"read-only private", false, 0400, 0400},
        {"open folder", true, 0755, 0700},    {"private folder", true, 0700, 0700},
    };
    for (const Case& c : cases) {
        const QString path = at(QString::fromLatin1(c.name));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        // Comes after the file is written and closed, since a file at 0400 could not normally be
        // opened for writing.
        file_modes::set(path, c.before);
        EXPECT_EQ(private_files::isWiderThanOwner(path), c.before != c.after) << c.name;
        if (c.folder)
            private_files::tighten(path);
        else
            EXPECT_TRUE(private_files::prepareFile(path)) << c.name;
        EXPECT_EQ(file_modes::of(path), c.after) << c.name;
    }
    QFile kept(at("readable file"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept") << "narrowing keeps what the file holds";
    private_files::tighten(at("never made")); // nothing to do, no failure
}

} // namespace
#endif
