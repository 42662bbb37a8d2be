// Schema parts declared by several libraries, in whatever order the build
// finds them, make one schema in the order of their places; the reset each
// declares runs by phase and order.

#include "db_test_support.h"

#include "core/database/schema_parts.h"

#include <stdexcept>

namespace {

class SchemaPartsTest : public DatabaseTest
{
protected:
    QStringList hookNames(const Schema& s)
    {
        QStringList out;
        for (const Schema::Hook& h : s.openHooks())
            out.append(h.description);
        return out;
    }
};

// Two "libraries" declare out of order; the schema comes out by place, and
// the shares of one hook run as one hook in the order of their shares.
TEST_F(SchemaPartsTest, PartsComeTogetherByTheirPlaces)
{
    QStringList ran;
    const auto record = [&ran](const QString& what) { return [&ran, what](Connection&) { ran.append(what); }; };
    SchemaParts parts;
    // The second library first.
    parts.table(3, partNotesTable).table(2, partsTable);
    parts.index(20, QStringLiteral("b_idx"), QStringLiteral("CREATE INDEX b_idx ON parts (id)"));
    parts.step(4, 2, QStringLiteral("second at 4"), record(QStringLiteral("step 4.2")));
    parts.step(3, 9, QStringLiteral("only at 3"), record(QStringLiteral("step 3.9")));
    parts.onOpen({30, 2}, QStringLiteral("shared"), record(QStringLiteral("shared.2")));
    parts.onOpen(10, QStringLiteral("first"), record(QStringLiteral("first")));
    // Then the first.
    parts.table(1, itemsTable);
    parts.indexes(10, QList<std::pair<QString, QString>>{
                          {QStringLiteral("a1_idx"), QStringLiteral("CREATE INDEX a1_idx ON items (qty)")},
                          {QStringLiteral("a2_idx"), QStringLiteral("CREATE INDEX a2_idx ON items (price)")}});
    parts.step(4, 1, QStringLiteral("first at 4"), record(QStringLiteral("step 4.1")));
    parts.onOpen({30, 1}, QStringLiteral("shared"), record(QStringLiteral("shared.1")));
    parts.onOpenSql(20, QStringLiteral("CREATE TABLE IF NOT EXISTS raw (k TEXT)"));

    const auto s = parts.assemble(4);
    ASSERT_EQ(s->tables().size(), 3u);
    EXPECT_EQ(s->tables()[0], &itemsTable);
    EXPECT_EQ(s->tables()[1], &partsTable);
    EXPECT_EQ(s->tables()[2], &partNotesTable);
    QStringList indexes;
    for (const Schema::NamedIndex& i : s->indexes())
        indexes.append(i.name);
    EXPECT_EQ(indexes, (QStringList{"a1_idx", "a2_idx", "b_idx"}));
    EXPECT_EQ(hookNames(*s), (QStringList{"first", "CREATE TABLE IF NOT EXISTS raw (k TEXT)", "shared"}));

    Connection c(path());
    c.executeScript(QStringLiteral("PRAGMA user_version = 2"));
    s->open(c);
    EXPECT_EQ(ran, (QStringList{"step 3.9", "step 4.1", "step 4.2", "first", "shared.1", "shared.2"}));
    EXPECT_TRUE(c.tableExists(QStringLiteral("raw")));
}

// Two parts at one place, or one hook under two names, would leave the order
// to the build: the assembly refuses them.
TEST_F(SchemaPartsTest, ClashingPlacesFailTheAssembly)
{
    const auto none = [](Connection&) {};
    const std::function<void(SchemaParts&)> clashes[] = {
        [](SchemaParts& p) { p.table(1, itemsTable).table(1, partsTable); },
        [](SchemaParts& p) { p.index(5, "a", "CREATE INDEX a ON items (qty)").index(5, "b", "CREATE INDEX b ON items (qty)"); },
        [&](SchemaParts& p) { p.step(3, 1, "a", none).step(3, 1, "b", none); },
        [&](SchemaParts& p) { p.onOpen(7, "a", none).onOpen(7, "b", none); },
        [&](SchemaParts& p) { p.onOpen({7, 1}, "a", none).onOpen({7, 1}, "a", none); },
        [&](SchemaParts& p) { p.onCreate(1, "a", none).onCreate(1, "b", none); },
    };
    for (const auto& clash : clashes) {
        SchemaParts parts;
        clash(parts);
        EXPECT_THROW(parts.assemble(1), std::logic_error);
    }
    SchemaParts parts;
    EXPECT_THROW(parts.clearOnReset(ResetPhase::AfterSales, 1, "items").clearOnReset(ResetPhase::AfterSales, 1, "parts"),
                 std::logic_error);
}

// The reset runs a phase's entries by order, with their conditions, skips a
// table the file lacks, and belongs to the connection the schema opened.
TEST_F(SchemaPartsTest, TheResetRunsAPhaseInOrderOnTheConnectionItsSchemaOpened)
{
    QStringList ran;
    SchemaParts parts;
    parts.table(1, itemsTable).table(2, partsTable);
    parts.clearOnReset(ResetPhase::AfterSales, 20, "items", "\"qty\" = 7");
    parts.resetRoutine(ResetPhase::AfterSales, 10, "first", [&ran](Connection& c) {
        ran.append(QStringLiteral("routine sees %1 items").arg(c.scalar("SELECT COUNT(*) FROM items")->toInt64()));
    });
    parts.clearOnReset(ResetPhase::AfterSales, 30, "not_in_this_file");
    parts.clearOnReset(ResetPhase::AfterUsers, 10, "parts");
    const auto s = parts.assemble(1);

    Connection c(path());
    EXPECT_TRUE(DataReset::of(c).entries().empty());
    s->open(c);
    c.executeScript(QStringLiteral("INSERT INTO items (name) VALUES ('kept'), ('gone'); UPDATE items SET qty = 8 WHERE name = 'kept';"
                                   "INSERT INTO parts (item_id, label) VALUES (1, 'p');"));
    DataReset::of(c).run(ResetPhase::AfterSales, c);
    EXPECT_EQ(ran, QStringList{"routine sees 2 items"});
    EXPECT_EQ(c.select("SELECT name FROM items").size(), 1);
    EXPECT_EQ(c.scalar("SELECT name FROM items")->toString(), QStringLiteral("kept"));
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM parts")->toInt64(), 1);
    DataReset::of(c).run(ResetPhase::AfterUsers, c);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM parts")->toInt64(), 0);
}

} // namespace
