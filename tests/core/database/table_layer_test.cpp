// The generic table layer against a real SQLite file, on the test thread
// (a bare Connection, no worker).

#include "db_test_support.h"

#include "core/database/database_exception.h"

#include <QDateTime>

namespace {

class TableLayerTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        c = std::make_unique<Connection>(path());
        testSchema()->open(*c);
    }
    std::unique_ptr<Connection> c;
};

TEST_F(TableLayerTest, DeclarationGivesTypesNullabilityDefaultsAndKeys)
{
    struct Expected {
        const char* name;
        const char* type;
        bool notNull;
        const char* defaultValue;
        bool primaryKey;
    };
    const Expected expected[] = {
        {"id", "INTEGER", true, "", true},
        {"name", "TEXT", true, "", false},
        {"note", "TEXT", false, "", false},
        {"qty", "INTEGER", true, "7", false},
        {"price", "REAL", true, "0", false},
        {"active", "INTEGER", true, "1", false},
        {"created_at", "INTEGER", true, "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)", false},
        {"seen_at", "INTEGER", false, "", false},
        {"shelf", "INTEGER", false, "", false},
    };
    const QList<SqlRow> info = c->select(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('items')"));
    ASSERT_EQ(info.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(info[qsizetype(i)].at(0).toString(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(info[qsizetype(i)].at(1).toString(), QString::fromUtf8(expected[i].type));
        EXPECT_EQ(info[qsizetype(i)].at(2).toInt64() == 1, expected[i].notNull);
        EXPECT_EQ(info[qsizetype(i)].at(3).toString(), QString::fromUtf8(expected[i].defaultValue));
        EXPECT_EQ(info[qsizetype(i)].at(4).toInt64() == 1, expected[i].primaryKey);
    }
    // AUTOINCREMENT keeps ids growing after deletes, UNIQUE is enforced, booleans are checked.
    const QString sql = itemsTable.createSql();
    EXPECT_TRUE(sql.contains(QStringLiteral("\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")));
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO items (name, active) VALUES ('x', 2)")), DatabaseException);
    EXPECT_TRUE(partsTable.createSql().contains(QStringLiteral("REFERENCES \"items\" (\"id\") ON DELETE CASCADE")));
}

TEST_F(TableLayerTest, InsertWritesOnlyPresentSlotsAndDefaultsTheRest)
{
    ItemsCompanion comp = item(QStringLiteral("tea"));
    comp.note = std::optional<QString>(); // present null
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const qint64 id = itemsTable.insert(*c, comp);
    ASSERT_GT(id, 0);

    const ItemRow row = *itemsTable.selectOne(*c, itemsTable.col(&ItemRow::id) == id);
    EXPECT_EQ(row.name, QStringLiteral("tea"));
    EXPECT_EQ(row.note, std::nullopt);
    EXPECT_EQ(row.qty, 7);
    EXPECT_TRUE(row.active);
    EXPECT_GE(row.createdAt.toSecsSinceEpoch(), before);
    EXPECT_LE(row.createdAt.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(row.createdAt.timeSpec(), Qt::LocalTime);
}

TEST_F(TableLayerTest, UpdateFromCompanionTouchesOnlyPresentColumns)
{
    ItemsCompanion full = item(QStringLiteral("cup"));
    full.note = QStringLiteral("blue");
    full.qty = 3;
    full.shelf = 4;
    const qint64 id = itemsTable.insert(*c, full);
    const qint64 other = itemsTable.insert(*c, item(QStringLiteral("plate")));

    ItemsCompanion change;
    change.qty = 9;
    change.shelf = std::optional<int>(); // present null clears
    EXPECT_EQ(itemsTable.update(*c, change, itemsTable.col(&ItemRow::id) == id), 1);

    const ItemRow row = *itemsTable.selectOne(*c, itemsTable.col(&ItemRow::id) == id);
    EXPECT_EQ(row.qty, 9);
    EXPECT_EQ(row.shelf, std::nullopt);
    EXPECT_EQ(row.note, QStringLiteral("blue"));
    EXPECT_EQ(row.name, QStringLiteral("cup"));
    EXPECT_EQ(itemsTable.selectOne(*c, itemsTable.col(&ItemRow::id) == other)->qty, 7);
    // Nothing present: no statement, nothing changed.
    EXPECT_EQ(itemsTable.update(*c, ItemsCompanion{}, {}), 0);
}

TEST_F(TableLayerTest, EveryTypeRoundTrips)
{
    ItemRow row;
    row.id = 41;
    row.name = QStringLiteral("Ünïcødé ✓ 'quoted' \"double\"");
    row.note = QString(); // empty, not null
    row.qty = -5;
    row.price = 12.3456;
    row.active = true;
    row.createdAt = QDateTime::fromMSecsSinceEpoch(1704067200750); // the fraction is dropped
    row.seenAt = QDateTime::fromSecsSinceEpoch(1);
    row.shelf = 0;
    itemsTable.insertRow(*c, row);

    ItemRow back = *itemsTable.selectOne(*c, itemsTable.col(&ItemRow::id) == 41);
    EXPECT_EQ(back.createdAt.toMSecsSinceEpoch(), 1704067200000);
    back.createdAt = row.createdAt;
    EXPECT_EQ(back, row);
    EXPECT_TRUE(back.note.has_value());
}

TEST_F(TableLayerTest, UpsertUpdatesPresentColumnsOfTheSameKeyAndReportsItsRowId)
{
    ItemsCompanion first = item(QStringLiteral("pen"));
    first.qty = 1;
    first.note = QStringLiteral("keep");
    const qint64 id = itemsTable.upsert(*c, first);

    ItemsCompanion again;
    again.id = id;
    again.name = QStringLiteral("pen");
    again.qty = 2;
    EXPECT_EQ(itemsTable.upsert(*c, again), id);

    const QList<ItemRow> rows = itemsTable.select(*c);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].qty, 2);
    EXPECT_EQ(rows[0].note, QStringLiteral("keep"));

    // Insert-or-replace replaces the whole row: absent columns take their defaults.
    ItemsCompanion replace;
    replace.id = id;
    replace.name = QStringLiteral("pen");
    itemsTable.insert(*c, replace, InsertMode::InsertOrReplace);
    const ItemRow replaced = itemsTable.select(*c).value(0);
    EXPECT_EQ(replaced.qty, 7);
    EXPECT_EQ(replaced.note, std::nullopt);
}

TEST_F(TableLayerTest, ABatchIsAllOrNothing)
{
    QList<ItemsCompanion> batch;
    for (int i = 0; i < 50; ++i) {
        ItemsCompanion comp = item(QStringLiteral("n%1").arg(i));
        if (i % 2)
            comp.qty = i; // two shapes of companion in one batch
        batch.append(comp);
    }
    itemsTable.insertAll(*c, batch);
    EXPECT_EQ(itemsTable.count(*c), 50);
    EXPECT_EQ(itemsTable.selectOne(*c, itemsTable.col(&ItemRow::name) == QStringLiteral("n3"))->qty, 3);
    EXPECT_EQ(itemsTable.selectOne(*c, itemsTable.col(&ItemRow::name) == QStringLiteral("n4"))->qty, 7);

    QList<ItemsCompanion> clash = {item(QStringLiteral("fresh")), item(QStringLiteral("n1"))};
    EXPECT_THROW(itemsTable.insertAll(*c, clash), DatabaseException);
    EXPECT_EQ(itemsTable.count(*c), 50);
    EXPECT_FALSE(c->inTransaction());
}

TEST_F(TableLayerTest, SelectFiltersOrdersAndLimitsWithBoundValues)
{
    for (int i = 0; i < 6; ++i) {
        ItemsCompanion comp = item(QStringLiteral("r%1").arg(i));
        comp.qty = i % 3;
        if (i < 2)
            comp.shelf = i;
        itemsTable.insert(*c, comp);
    }
    const auto& t = itemsTable;
    auto names = [](const QList<ItemRow>& rows) {
        QStringList out;
        for (const ItemRow& r : rows)
            out.append(r.name);
        return out;
    };
    EXPECT_EQ(names(t.select(*c, Query(t.col(&ItemRow::qty) == 1).orderBy(t.col(&ItemRow::name).desc()))),
              (QStringList{QStringLiteral("r4"), QStringLiteral("r1")}));
    EXPECT_EQ(names(t.select(*c, Query().orderBy(t.col(&ItemRow::qty).asc()).orderBy(t.col(&ItemRow::id).asc()).limit(2, 1))),
              (QStringList{QStringLiteral("r3"), QStringLiteral("r1")}));
    EXPECT_EQ(t.select(*c, Query(t.col(&ItemRow::shelf) == std::optional<int>())).size(), 4); // IS NULL
    EXPECT_EQ(t.select(*c, Query(t.col(&ItemRow::qty).in(QList<int>{0, 2}))).size(), 4);
    EXPECT_TRUE(t.select(*c, Query(t.col(&ItemRow::qty).in(QList<int>{}))).isEmpty());
    EXPECT_EQ(t.count(*c, !(t.col(&ItemRow::qty) == 0) && t.col(&ItemRow::shelf).isNull()), 3);

    // A value that looks like SQL is only ever a value.
    const QString hostile = QStringLiteral("x'); DROP TABLE items; --");
    t.insert(*c, item(hostile));
    EXPECT_EQ(t.selectOne(*c, t.col(&ItemRow::name) == hostile)->name, hostile);
    EXPECT_EQ(t.count(*c), 7);
}

TEST_F(TableLayerTest, DeleteAnswersRowsAndIdsAreNeverReused)
{
    const qint64 a = itemsTable.insert(*c, item(QStringLiteral("a")));
    itemsTable.insert(*c, item(QStringLiteral("b")));
    EXPECT_EQ(itemsTable.deleteWhere(*c, itemsTable.col(&ItemRow::name) == QStringLiteral("b")), 1);
    EXPECT_EQ(itemsTable.deleteWhere(*c, itemsTable.col(&ItemRow::name) == QStringLiteral("b")), 0);
    EXPECT_EQ(itemsTable.deleteAll(*c), 1);
    EXPECT_GT(itemsTable.insert(*c, item(QStringLiteral("c"))), a + 1);
}

TEST_F(TableLayerTest, DropStatementsAreNotMistakenForWholeTableDeletes)
{
    itemsTable.insert(*c, item(QStringLiteral("a")));
    c->execute(QStringLiteral("DELETE FROM items"));
    EXPECT_EQ(itemsTable.count(*c), 0);
    c->execute(QStringLiteral("DROP INDEX items_qty_idx"));
    c->execute(QStringLiteral("DROP TABLE part_notes"));
    c->executeScript(QStringLiteral("DROP TABLE parts"));
    EXPECT_FALSE(c->indexExists(QStringLiteral("items_qty_idx")));
    EXPECT_FALSE(c->tableExists(QStringLiteral("part_notes")));
    EXPECT_FALSE(c->tableExists(QStringLiteral("parts")));
}

// The schema answer kept by the engine gives what the file holds after each
// change: made, dropped, rolled back (whole or to a savepoint), made by
// another connection; and a view or a missing name is no table.
TEST_F(TableLayerTest, HasTableFollowsEveryChangeOfTheSchema)
{
    c->executeScript(QStringLiteral("CREATE VIEW item_names AS SELECT name FROM items"));
    auto agree = [&](const char* step) {
        for (const char* table : {"items", "parts", "later", "item_names", "nothing_here"}) {
            const QString name = QLatin1String(table);
            EXPECT_EQ(c->hasTable(name), c->tableExists(name)) << step << ": " << table;
        }
    };
    agree("at first");
    EXPECT_TRUE(c->hasTable(QStringLiteral("items")));
    EXPECT_FALSE(c->hasTable(QStringLiteral("item_names")));
    EXPECT_FALSE(c->hasTable(QStringLiteral("later")));

    EXPECT_THROW(c->transaction([&] {
        c->executeScript(QStringLiteral("CREATE TABLE later (id INTEGER)"));
        EXPECT_TRUE(c->hasTable(QStringLiteral("later")));
        throw std::runtime_error("undo");
    }),
                 std::runtime_error);
    agree("after a rollback");
    c->transaction([&] {
        EXPECT_THROW(c->transaction([&] {
            c->executeScript(QStringLiteral("CREATE TABLE later (id INTEGER)"));
            throw std::runtime_error("undo the savepoint");
        }),
                     std::runtime_error);
        agree("after a savepoint rolled back");
    });
    EXPECT_FALSE(c->hasTable(QStringLiteral("later")));

    c->executeScript(QStringLiteral("CREATE TABLE later (id INTEGER)"));
    EXPECT_TRUE(c->hasTable(QStringLiteral("later")));
    c->execute(QStringLiteral("DROP TABLE parts"));
    agree("after a create and a drop");
    EXPECT_FALSE(c->hasTable(QStringLiteral("parts")));

    // Another connection's change is seen by this one's next statement at the latest.
    {
        Connection other(path());
        other.executeScript(QStringLiteral("CREATE TABLE parts (id INTEGER); DROP TABLE later;"));
    }
    EXPECT_TRUE(c->hasTable(QStringLiteral("parts")));
    itemsTable.count(*c);
    agree("after another connection's change");
}

TEST_F(TableLayerTest, ReadingANullFromANotNullFieldFailsWithTheColumnName)
{
    c->executeScript(QStringLiteral("CREATE TABLE loose (id INTEGER, name TEXT, note TEXT, qty INTEGER, price REAL, "
                                    "active INTEGER, created_at INTEGER, seen_at INTEGER, shelf INTEGER);"
                                    "INSERT INTO loose (id, name, qty, price, active, created_at) VALUES (1, NULL, 1, 1, 1, 1);"));
    Statement s = c->prepare(QStringLiteral("SELECT * FROM loose"));
    ASSERT_TRUE(s.step());
    try {
        itemsTable.readRow(s);
        FAIL() << "no error";
    } catch (const DataException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"name\""))) << e.message().toStdString();
    }
}

TEST_F(TableLayerTest, ValidateInsertNamesTheMissingRequiredColumn)
{
    ItemsCompanion comp;
    comp.qty = 2;
    try {
        itemsTable.validateInsert(comp);
        FAIL() << "no error";
    } catch (const DataException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"name\"")));
    }
    EXPECT_NO_THROW(itemsTable.validateInsert(item(QStringLiteral("ok")))); // id, defaults and nullables may be absent
}

TEST_F(TableLayerTest, NestedTransactionsRollBackOnlyTheirOwnPart)
{
    c->transaction([&] {
        itemsTable.insert(*c, item(QStringLiteral("outer")));
        EXPECT_THROW(c->transaction([&] {
            itemsTable.insert(*c, item(QStringLiteral("inner")));
            throw std::runtime_error("inner fails");
        }),
                     std::runtime_error);
    });
    const QList<ItemRow> rows = itemsTable.select(*c);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("outer"));
}

} // namespace

// The text, JSON and hash forms come from the column list alone: property
// names (not SQL names), nulls, date-times and absent companion slots.
TEST(TableRowForms, TextJsonAndHashFollowTheColumnList)
{
    ItemRow row;
    row.id = 4;
    row.name = QStringLiteral("Tea");
    row.qty = 2;
    row.price = 1.5;
    row.active = true;
    row.createdAt = QDateTime::fromMSecsSinceEpoch(1704067200000, Qt::UTC);
    row.shelf = 3;

    EXPECT_EQ(itemsTable.text(row),
              QStringLiteral("ItemRow(id: 4, name: Tea, note: null, qty: 2, price: 1.5, active: true, "
                             "createdAt: 2024-01-01T00:00:00Z, seenAt: null, shelf: 3)"));

    const QJsonObject json = itemsTable.json(row);
    EXPECT_EQ(json.keys().size(), 9);
    EXPECT_EQ(json.value(QStringLiteral("createdAt")).toInteger(), 1704067200000);
    EXPECT_TRUE(json.value(QStringLiteral("note")).isNull());
    EXPECT_TRUE(json.value(QStringLiteral("seenAt")).isNull());
    EXPECT_EQ(json.value(QStringLiteral("price")).toDouble(), 1.5);
    EXPECT_EQ(json.value(QStringLiteral("active")).toBool(), true);
    EXPECT_FALSE(json.contains(QStringLiteral("created_at")));

    // Equal rows hash equally, also a date-time of the same instant in another zone.
    ItemRow same = row;
    same.createdAt = row.createdAt.toLocalTime();
    ASSERT_EQ(same, row);
    EXPECT_EQ(itemsTable.hash(same), itemsTable.hash(row));
    // A null and a set value of an optional field differ, and so does each field.
    ItemRow noShelf = row;
    noShelf.shelf.reset();
    EXPECT_NE(itemsTable.hash(noShelf), itemsTable.hash(row));
    ItemRow zeroShelf = row;
    zeroShelf.shelf = 0;
    EXPECT_NE(itemsTable.hash(zeroShelf), itemsTable.hash(noShelf));
    EXPECT_NE(itemsTable.hash(row, 1), itemsTable.hash(row, 2));

    ItemsCompanion comp;
    comp.name = QStringLiteral("Tea");
    comp.note = std::optional<QString>();
    EXPECT_EQ(itemsTable.text(comp),
              QStringLiteral("ItemsCompanion(id: Value.absent(), name: Value(Tea), note: Value(null), qty: Value.absent(), "
                             "price: Value.absent(), active: Value.absent(), createdAt: Value.absent(), "
                             "seenAt: Value.absent(), shelf: Value.absent())"));
}
