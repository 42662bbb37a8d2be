// The opening sequence of Schema: creation, numbered upgrade steps, the open
// hook, the index top-up and the version stamp.

#include "db_test_support.h"

#include "core/database/database_exception.h"

namespace {

class SchemaTest : public DatabaseTest
{
protected:
    QStringList objects(Connection& c, const QString& type)
    {
        QStringList names;
        for (const SqlRow& r : c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY rowid"), {type}))
            names.append(r.at(0).toString());
        return names;
    }

    // A schema whose steps and hooks record what ran.
    std::shared_ptr<Schema> recordingSchema(QStringList& log, int version = 5)
    {
        auto s = std::make_shared<Schema>(version);
        s->table(itemsTable).table(partsTable);
        s->index(QStringLiteral("items_qty_idx"), QStringLiteral("CREATE INDEX items_qty_idx ON items (qty)"));
        s->step(3, QStringLiteral("parts"), [&log](Connection& c) {
            log.append(QStringLiteral("step<3"));
            c.executeScript(partsTable.createSql());
        });
        s->addColumnStep(4, itemsTable, QStringLiteral("shelf"));
        s->step(5, QStringLiteral("five"), [&log](Connection&) { log.append(QStringLiteral("step<5")); });
        s->onCreate(QStringLiteral("seed"), [&log](Connection& c) {
            log.append(QStringLiteral("seed"));
            itemsTable.insert(c, item(QStringLiteral("seeded")));
        });
        s->onOpen(QStringLiteral("hook"), [&log](Connection& c) {
            log.append(QStringLiteral("hook"));
            c.executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS raw_cache (key TEXT PRIMARY KEY, body TEXT NOT NULL)"));
        });
        return s;
    }

    // The file as version 2 of the program left it: items without "shelf", no parts.
    void writeVersion2File(Connection& c)
    {
        c.executeScript(QStringLiteral(
            "CREATE TABLE items (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, note TEXT, "
            "qty INTEGER NOT NULL DEFAULT (7), price REAL NOT NULL DEFAULT (0), active INTEGER NOT NULL DEFAULT (1), "
            "created_at INTEGER NOT NULL DEFAULT (0), seen_at INTEGER);"
            "INSERT INTO items (name) VALUES ('old');"
            "PRAGMA user_version = 2;"));
    }
};

TEST_F(SchemaTest, ANewFileGetsTablesInOrderThenIndexesSeedsHookAndVersion)
{
    QStringList log;
    Connection c(path());
    recordingSchema(log)->open(c);
    EXPECT_EQ(objects(c, QStringLiteral("table")),
              (QStringList{QStringLiteral("items"), QStringLiteral("parts"), QStringLiteral("raw_cache")}));
    EXPECT_EQ(objects(c, QStringLiteral("index")).filter(QStringLiteral("idx")), QStringList{QStringLiteral("items_qty_idx")});
    EXPECT_EQ(log, (QStringList{QStringLiteral("seed"), QStringLiteral("hook")})); // no upgrade step on a new file
    EXPECT_EQ(c.userVersion(), 5);
    EXPECT_EQ(itemsTable.count(c), 1);
}

TEST_F(SchemaTest, UpgradeRunsTheStepsAboveTheStoredVersionInOrderAndKeepsRows)
{
    struct Case {
        int stored;
        QStringList ran;
    };
    const Case cases[] = {
        {2, {QStringLiteral("step<3"), QStringLiteral("step<5"), QStringLiteral("hook")}},
        {4, {QStringLiteral("step<5"), QStringLiteral("hook")}},
        {5, {QStringLiteral("hook")}},
        {9, {QStringLiteral("hook")}}, // a newer file matches no step and is stamped with ours
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        const QString file = path(QStringLiteral("v%1.sqlite").arg(k.stored));
        {
            Connection c(file);
            writeVersion2File(c);
            if (k.stored >= 3)
                c.executeScript(partsTable.createSql());
            if (k.stored >= 4)
                c.executeScript(itemsTable.addColumnSql(QStringLiteral("shelf")));
            c.setUserVersion(k.stored);
        }
        QStringList log;
        Connection c(file);
        recordingSchema(log)->open(c);
        EXPECT_EQ(log, k.ran);
        EXPECT_EQ(c.userVersion(), 5);
        EXPECT_TRUE(c.columnNames(QStringLiteral("items")).contains(QStringLiteral("shelf")));
        EXPECT_TRUE(c.tableExists(QStringLiteral("parts")));
        EXPECT_EQ(itemsTable.selectOne(c)->name, QStringLiteral("old"));
    }
}

TEST_F(SchemaTest, OpeningAnUpToDateFileAgainChangesNothing)
{
    QStringList log;
    auto schema = recordingSchema(log);
    {
        Connection c(path());
        schema->open(c);
    }
    Connection c(path());
    const QList<SqlRow> before = c.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    schema->open(c);
    schema->open(c);
    EXPECT_EQ(c.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")).size(), before.size());
    EXPECT_EQ(itemsTable.count(c), 1); // seeds ran once
    EXPECT_EQ(log.count(QStringLiteral("seed")), 1);
}

TEST_F(SchemaTest, AFailingStepLeavesTheFileAsItWasSoTheNextOpenCanFinish)
{
    bool failOnce = true;
    auto schema = std::make_shared<Schema>(5);
    schema->table(itemsTable).table(partsTable);
    schema->createTableStep(3, partsTable);
    schema->addColumnStep(4, itemsTable, QStringLiteral("shelf"));
    schema->step(5, QStringLiteral("flaky"), [&](Connection&) {
        if (failOnce) {
            failOnce = false;
            throw DatabaseException(QStringLiteral("disk trouble"));
        }
    });
    {
        Connection c(path());
        writeVersion2File(c);
    }
    Connection c(path());
    EXPECT_THROW(schema->open(c), DatabaseException);
    EXPECT_EQ(c.userVersion(), 2);
    EXPECT_FALSE(c.tableExists(QStringLiteral("parts")));
    EXPECT_FALSE(c.columnNames(QStringLiteral("items")).contains(QStringLiteral("shelf")));
    EXPECT_FALSE(c.inTransaction());

    // The earlier steps are not half-applied, so repeating them succeeds (ADD COLUMN cannot skip).
    EXPECT_NO_THROW(schema->open(c));
    EXPECT_EQ(c.userVersion(), 5);
    EXPECT_TRUE(c.columnNames(QStringLiteral("items")).contains(QStringLiteral("shelf")));
}

TEST_F(SchemaTest, AnUpgradedFileEndsWithTheNamedIndexesOfANewOne)
{
    auto schema = std::make_shared<Schema>(5);
    schema->table(itemsTable).table(partsTable);
    schema->createTableStep(3, partsTable);
    schema->addColumnStep(4, itemsTable, QStringLiteral("shelf"));
    schema->index(QStringLiteral("items_qty_idx"), QStringLiteral("CREATE INDEX items_qty_idx ON items (qty)"));
    schema->index(QStringLiteral("parts_label_idx"), QStringLiteral("CREATE UNIQUE INDEX parts_label_idx ON parts (label)"));
    {
        Connection c(path());
        writeVersion2File(c);
    }
    Connection c(path());
    schema->open(c);
    EXPECT_TRUE(c.indexExists(QStringLiteral("items_qty_idx")));
    EXPECT_TRUE(c.indexExists(QStringLiteral("parts_label_idx")));
    const QString plan = c.select(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM items WHERE qty = 3")).value(0).value(QStringLiteral("detail")).toString();
    EXPECT_TRUE(plan.contains(QStringLiteral("items_qty_idx"))) << plan.toStdString();
}

TEST_F(SchemaTest, AUniqueIndexTheStoredRowsViolateIsLoggedAndTheOpenGoesOn)
{
    {
        Connection c(path());
        writeVersion2File(c);
        c.executeScript(QStringLiteral("INSERT INTO items (name, qty) VALUES ('a', 1), ('b', 1)"));
    }
    auto schema = std::make_shared<Schema>(5);
    schema->table(itemsTable);
    schema->index(QStringLiteral("items_qty_unique"), QStringLiteral("CREATE UNIQUE INDEX items_qty_unique ON items (qty)"));
    schema->index(QStringLiteral("items_note_idx"), QStringLiteral("CREATE INDEX items_note_idx ON items (note)"));
    Connection c(path());
    EXPECT_NO_THROW(schema->open(c));
    EXPECT_EQ(c.userVersion(), 5);
    EXPECT_FALSE(c.indexExists(QStringLiteral("items_qty_unique")));
    EXPECT_TRUE(c.indexExists(QStringLiteral("items_note_idx")));
    EXPECT_EQ(capturedLog().take().filter(QStringLiteral("Could not create index items_qty_unique")).size(), 1);
}

TEST_F(SchemaTest, DeleteFollowersComeFromCascadingReferencesTransitively)
{
    const QHash<QString, QStringList> followers = testSchema()->deleteFollowers();
    EXPECT_EQ(followers.value(QStringLiteral("items")), (QStringList{QStringLiteral("parts"), QStringLiteral("part_notes")}));
    EXPECT_EQ(followers.value(QStringLiteral("parts")), QStringList{QStringLiteral("part_notes")});
    EXPECT_TRUE(followers.value(QStringLiteral("part_notes")).isEmpty());
}

} // namespace
