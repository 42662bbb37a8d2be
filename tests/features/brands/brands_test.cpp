// Brands: the record's JSON form and its mapping from a row, and the
// local-first bookkeeping of "brands_table" on a real database file.

#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/schema.h"
#include "core/json/json_readers.h"
#include "features/brands/models/brand.h"
#include "features/brands/repositories/brand_repository.h"
#include "test_support/await_task.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object instead of an error, so a typo in a test's JSON
// shows up as a missing name.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(BrandJson, ReadsWritesAndRequiresAName)
{
    // The id 3.7 is cut to 3 rather than refused, and an explicit null for needsSync reads as
    // false, just as if the key were absent.
    const Brand b = Brand::fromJson(obj(R"({"id": 3.7, "name": "Acme", "createdAt": "2024-01-05T08:00:00.000Z",
                                            "needsSync": null})"));
    EXPECT_EQ(b.id, 3);
    EXPECT_FALSE(b.needsSync);
    EXPECT_EQ(b.createdAt, QDateTime(QDate(2024, 1, 5), QTime(8, 0), Qt::UTC));
    const QJsonObject written = b.toJson();
    // Four keys went in and ten come out: a field without a value is written as null, not left
    // out, which is why description is present below.
    EXPECT_EQ(written.size(), 10);
    EXPECT_TRUE(written.value(QStringLiteral("description")).isNull());
    EXPECT_EQ(Brand::fromJson(written), b);
    // Records that compare equal must hash alike, or a hash container would hold the same brand
    // twice.
    EXPECT_EQ(qHash(Brand::fromJson(written)), qHash(b));

    // The server's own date form, with microseconds.
    EXPECT_EQ(Brand::fromJson(obj(R"({"name": "A", "updatedAt": "2024-01-05T08:00:00.000000Z"})")).updatedAt, b.createdAt);

    // In order: no name, a name of the wrong kind, an id sent as text, and a date that does not
    // parse. A fractional id is accepted above, but a number in quotes is not.
    for (const char* bad : {R"({"id": 1})", R"({"name": 5})", R"({"name": "A", "id": "1"})", R"({"name": "A", "createdAt": "soon"})"})
        EXPECT_THROW(Brand::fromJson(obj(bad)), JsonReadError) << bad;
}

// Google Test builds a new fixture for every test, so each one starts with its own folder and an
// empty table.
class BrandDaoTest : public ::testing::Test
{
protected:
    // Static because the initializer of db_ calls it while the fixture is still being constructed.
    static std::shared_ptr<Schema> schema()
    {
        auto s = std::make_shared<Schema>(29);
        s->table(brandsTable);
        s->index(QStringLiteral("brand_server_id_idx"), entityServerIdIndexSql("brand_server_id_idx", brandsTable));
        return s;
    }

    static BrandsTableCompanion downloaded(qint64 serverId, const QString& name)
    {
        BrandsTableCompanion c;
        c.serverId = std::optional<qint64>(serverId);
        c.name = name;
        // An empty optional is a value here: it writes a null description, whereas a slot left
        // unset would say nothing about the column.
        c.description = std::optional<QString>();
        c.needsSync = false;
        c.isDeletedLocally = false;
        return c;
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // content.
    static QStringList names(const QList<BrandDbEntity>& rows)
    {
        QStringList out;
        for (const BrandDbEntity& r : rows)
            out << r.name;
        return out;
    }

    // The order of these members matters. The database opens a file inside the folder and the DAO
    // uses the database; destruction runs backwards, so the database is gone before the folder is
    // removed.
    QTemporaryDir dir_;
    AppDatabase db_{DatabaseOptions{dir_.filePath(QStringLiteral("brands.sqlite")), schema()}};
    BrandDao dao_{db_};
};

TEST_F(BrandDaoTest, CachingUpdatesARowInPlaceKeepingItsLocalId)
{
    awaitTask(dao_.cache({downloaded(1, QStringLiteral("Acme")), downloaded(2, QStringLiteral("Bolt"))}));
    const qint64 before = awaitTask(dao_.byServerId(1))->localId;
    // The second download names server id 1 alone. That row is matched and updated, and the row
    // with server id 2 is left as it was.
    awaitTask(dao_.cache({downloaded(1, QStringLiteral("Acme 2"))}));
    const auto after = awaitTask(dao_.byServerId(1));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, QStringLiteral("Acme 2"));
    EXPECT_EQ(after->localId, before) << "its queued operations still point at it";
    // Still two rows: a third would mean the update was stored as an insert, and a single one that
    // caching drops what a download does not list.
    EXPECT_EQ(awaitTask(dao_.all()).size(), 2);
    EXPECT_FALSE(awaitTask(dao_.byServerId(99)).has_value());
}

TEST_F(BrandDaoTest, LocalEditsCarryTheirFlagsThroughSyncAndDeletion)
{
    // Made here (the form's record as a row): needs sync even when the
    // companion says otherwise; no repair flag given stays null.
    BrandsTableCompanion made = BrandEntity::fromForm(obj(R"({"name": "Made", "description": "d"})"));
    // Set to false on purpose, so the flag read back can only come from insertLocal.
    made.needsSync = false;
    const BrandDbEntity row = awaitTask(dao_.insertLocal(made));
    EXPECT_TRUE(row.needsSync);
    EXPECT_FALSE(row.serverId.has_value());
    EXPECT_FALSE(row.useForRepair.has_value());

    // An absent slot keeps the column, a present null clears it.
    BrandsTableCompanion rename;
    rename.name = QStringLiteral("Made (renamed)");
    awaitTask(dao_.updateLocal(row.localId, rename));
    EXPECT_EQ(awaitTask(dao_.byLocalId(row.localId))->description, QStringLiteral("d"));
    BrandsTableCompanion clear;
    clear.description = std::optional<QString>();
    awaitTask(dao_.updateLocal(row.localId, clear));
    EXPECT_FALSE(awaitTask(dao_.byLocalId(row.localId))->description.has_value());

    // Deleted here: hidden from the list, still found by id; syncing keeps it hidden.
    EXPECT_EQ(awaitTask(dao_.markForDeletion(row.localId)), 1);
    EXPECT_TRUE(awaitTask(dao_.all()).isEmpty());
    // Syncing gives the row server id 40 and clears needsSync. The row had no server id before, so
    // finding it by 40 below shows that the id was stored.
    EXPECT_EQ(awaitTask(dao_.markAsSynced(row.localId, 40)), 1);
    const auto synced = awaitTask(dao_.byServerId(40));
    ASSERT_TRUE(synced);
    EXPECT_FALSE(synced->needsSync);
    EXPECT_TRUE(synced->isDeletedLocally);
    EXPECT_TRUE(awaitTask(dao_.all()).isEmpty());
    EXPECT_EQ(awaitTask(dao_.deleteByLocalId(row.localId)), 1);
    // The row is really gone after deleteByLocalId, so marking it again touches 0 rows and does
    // not throw.
    EXPECT_EQ(awaitTask(dao_.markForDeletion(row.localId)), 0);
}

TEST_F(BrandDaoTest, ClearingKeepsUnsentRowsAndListsSortByName)
{
    // Stored in the order zeta, Alpha, Beta, so the sorted list below cannot be mistaken for
    // insertion order.
    awaitTask(dao_.cache({downloaded(1, QStringLiteral("zeta")), downloaded(2, QStringLiteral("Alpha"))}));
    awaitTask(dao_.insertLocal(BrandEntity::fromForm(obj(R"({"name": "Beta"})"))));
    EXPECT_EQ(names(awaitTask(dao_.all())), (QStringList{"Alpha", "Beta", "zeta"}));
    // The two downloaded rows go. Beta stays because insertLocal marked it as needing sync, and
    // clearing it would lose a brand the server has not seen.
    EXPECT_EQ(awaitTask(dao_.clearAllSynced()), 2);
    EXPECT_EQ(names(awaitTask(dao_.all())), (QStringList{"Beta"}));

    // The table itself refuses a missing name and a repair flag outside 0 and 1.
    BrandsTableCompanion nameless;
    nameless.serverId = std::optional<qint64>(5);
    EXPECT_THROW(awaitTask(dao_.cache({nameless})), DataException);
    // Plain SQL goes around the DAO, and the name is given, so the value 3 in the flag column is
    // the one thing left to refuse.
    auto badFlag = [](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO brands_table (name, use_for_repair) VALUES ('X', 3)"));
    };
    EXPECT_THROW(awaitTask(db_.run(badFlag)), DatabaseException);
}

} // namespace
