/*
 * Pins what the table preferences give back with a store behind them and without one: the values
 * of a first run, a page size for each table, and what a reload finds. The preferences are static
 * and shared by the whole process, so the fixture resets them before and after each test.
 */
#include "core/widgets/table_prefs.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class TablePrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { TablePrefs::resetForTesting(true); }
    void TearDown() override { TablePrefs::resetForTesting(true); }
};

TEST_F(TablePrefsTest, FirstRunDefaults)
{
    EXPECT_TRUE(TablePrefs::compact());
    EXPECT_EQ(TablePrefs::pageSize(QStringLiteral("users")), 50);
    EXPECT_TRUE(TablePrefs::sidebarOpen());
}

TEST_F(TablePrefsTest, PageSizesReadBackOnlyWhenTheyAreChoices)
{
    struct Case {
        int stored;
        int read;
        int choice;
    };
    // A stored 30 reads back as 50, the default, and choiceOf gives -1 for it. As -1 is also a
    // size that reads back unchanged, a -1 from choiceOf does not by itself mean a refusal.
    for (const Case c : {Case{25, 25, 25}, Case{250, 250, 250}, Case{-1, -1, -1}, Case{30, 50, -1}, Case{0, 50, -1}}) {
        TablePrefs::setPageSize(QStringLiteral("local_Brands"), c.stored);
        EXPECT_EQ(TablePrefs::pageSize(QStringLiteral("local_Brands")), c.read) << c.stored;
        EXPECT_EQ(TablePrefs::choiceOf(c.stored), c.choice) << c.stored;
    }
    EXPECT_EQ(TablePrefs::pageSize(QStringLiteral("roles")), 50) << "tables keep their own sizes";
}

TEST_F(TablePrefsTest, CompactAndSidebarPersistAcrossALoad)
{
    QSignalSpy spy(TablePrefs::notifier(), &TablePrefsSignals::compactChanged);
    TablePrefs::setCompact(false);
    TablePrefs::setSidebarOpen(false);
    EXPECT_EQ(spy.count(), 1);
    TablePrefs::init(); // a new run reads the store again
    EXPECT_FALSE(TablePrefs::compact());
    EXPECT_FALSE(TablePrefs::sidebarOpen());
}

TEST_F(TablePrefsTest, WithoutAStoreChangesLiveInMemoryForTheRunOnly)
{
    TablePrefs::resetForTesting(false);
    QSignalSpy spy(TablePrefs::notifier(), &TablePrefsSignals::compactChanged);
    TablePrefs::setCompact(false);
    EXPECT_FALSE(TablePrefs::compact());
    EXPECT_EQ(spy.count(), 1);
    TablePrefs::setPageSize(QStringLiteral("users"), 100);
    // Unlike compact, a page size is not held in memory without a store, so the 100 just set reads
    // as 50.
    EXPECT_EQ(TablePrefs::pageSize(QStringLiteral("users")), 50);
    TablePrefs::resetForTesting(true);
    EXPECT_TRUE(TablePrefs::compact()) << "the next run starts compact again";
}

} // namespace
