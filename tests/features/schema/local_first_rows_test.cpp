// The row operations every master-data table shares (core/database/local_first_rows.h),
// once for each of those tables: a table whose columns or flags stray from the
// shape the operations expect fails here, not in one DAO's copy of the test.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/local_first_rows.h"
#include "core/database/schema.h"
#include "features/brands/database/brands_table.h"
#include "features/categories/database/categories_table.h"
#include "features/units/database/units_table.h"
#include "features/warranties/database/warranties_table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// For each table: the table, a row as the server sends it, and the row's name.
struct Units {
    // Returns the shared table object by reference. The fixture strips the const and the reference
    // from this type to reach the table's RowType and CompanionType.
    static const auto& table() { return unitsTable; }
    static UnitsTableCompanion downloaded(const QString& name, std::optional<qint64> serverId)
    {
        UnitsTableCompanion c;
        c.serverId = serverId;
        c.actualName = name;
        // The first two characters, so the rows "R1", "R10" and "R1200" all get "R1". The 1200-row
        // test therefore also needs short names that are free to repeat.
        c.shortName = name.left(2);
        c.allowDecimal = false;
        // Marks the row as the server's. insertLocal and updateLocal are given companions with
        // this same false and must still store the row as needing sync.
        c.needsSync = false;
        return c;
    }
    static QString name(const UnitDbEntity& row) { return row.actualName; }
};

struct Brands {
    static const auto& table() { return brandsTable; }
    static BrandsTableCompanion downloaded(const QString& name, std::optional<qint64> serverId)
    {
        BrandsTableCompanion c;
        c.name = name;
        c.serverId = serverId;
        c.needsSync = false;
        return c;
    }
    static QString name(const BrandDbEntity& row) { return row.name; }
};

struct Categories {
    static const auto& table() { return categoriesTable; }
    static CategoriesTableCompanion downloaded(const QString& name, std::optional<qint64> serverId)
    {
        CategoriesTableCompanion c;
        c.serverId = serverId;
        c.name = name;
        c.needsSync = false;
        return c;
    }
    static QString name(const CategoryDbEntity& row) { return row.name; }
};

struct Warranties {
    static const auto& table() { return warrantiesTable; }
    static WarrantiesTableCompanion downloaded(const QString& name, std::optional<qint64> serverId)
    {
        WarrantiesTableCompanion c;
        c.serverId = serverId;
        c.name = name;
        // The length is the same for each warranty, since the tests tell rows apart by name, flags
        // and ids alone.
        c.duration = qint64(1);
        c.durationType = QStringLiteral("years");
        c.needsSync = false;
        return c;
    }
    static QString name(const WarrantyDbEntity& row) { return row.name; }
};

// Googletest builds a new fixture object for each test and each type, so every case starts with
// its own directory and an empty table, and no ids carry over.
template <class Traits>
class LocalFirstRowsTest : public ::testing::Test
{
protected:
    using Table = std::remove_cvref_t<decltype(Traits::table())>;
    using Row = typename Table::RowType;
    using Comp = typename Table::CompanionType;

    // Static because db_'s initializer calls it while the fixture is still being built. The schema
    // holds just the table under test, so an operation that leaned on another table would fail
    // here.
    static std::shared_ptr<Schema> schema()
    {
        auto s = std::make_shared<Schema>(1);
        s->table(Traits::table());
        return s;
    }

    // Hands fn to the database and returns its result. The call waits for fn to finish, which is
    // why the tests' lambdas can capture their locals by reference.
    template <class F>
    auto onWorker(F fn)
    {
        return db_.runBlocking(fn);
    }

    // The stored rows by name, with their flags.
    QStringList stored()
    {
        // Reads without a filter, so rows marked for deletion show too. A star means needsSync and
        // a dash isDeletedLocally: "Made*-" carries both, "Made-" only the deletion mark.
        return onWorker([](Connection& c) {
            QStringList out;
            for (const Row& r : Traits::table().select(c))
                out << Traits::name(r) + (r.needsSync ? QStringLiteral("*") : QString())
                           + (r.isDeletedLocally ? QStringLiteral("-") : QString());
            // The select asks for no order, so sorting is what makes the lists comparable. The
            // flag marks are already part of the strings by then.
            std::sort(out.begin(), out.end());
            return out;
        });
    }

    // Must stay above db_: members are built in this order and db_ needs the path. They are
    // destroyed in reverse, so the database goes before its directory is removed.
    QTemporaryDir dir_;
    AppDatabase db_{DatabaseOptions{dir_.filePath(QStringLiteral("rows.sqlite")), schema()}};
};

using MasterDataTables = ::testing::Types<Units, Brands, Categories, Warranties>;
// Each test below runs once per listed type. A further table needs a struct with the same table,
// downloaded and name members, and an entry in the list.
TYPED_TEST_SUITE(LocalFirstRowsTest, MasterDataTables);

TYPED_TEST(LocalFirstRowsTest, ALocalRowCarriesItsFlagsUntilTheServerHasIt)
{
    using Row = typename TestFixture::Row;
    const auto& table = TypeParam::table();
    // Made here: it needs sync whatever the companion said.
    const Row made = this->onWorker(
        [&](Connection& c) { return local_first::insertLocal(c, table, TypeParam::downloaded("Made", std::nullopt)); });
    EXPECT_TRUE(made.needsSync);
    EXPECT_FALSE(made.serverId);

    this->onWorker([&](Connection& c) { return local_first::markAsSynced(c, table, made.localId, 70, QStringLiteral("Record")); });
    // Finding the row under server id 70 with its old local id shows that marking updated it in
    // place instead of adding a second row.
    const auto synced = this->onWorker([&](Connection& c) { return local_first::singleByServerId(c, table, 70); });
    ASSERT_TRUE(synced);
    EXPECT_EQ(synced->localId, made.localId);
    EXPECT_FALSE(synced->needsSync);

    EXPECT_EQ(this->onWorker([&](Connection& c) { return local_first::markForDeletion(c, table, made.localId); }), 1);
    EXPECT_EQ(this->stored(), QStringList{"Made*-"}) << "kept, hidden, until the server is told";
    // Clears the sync flag alone; the deletion mark and the row itself stay until deleteByLocalId.
    this->onWorker([&](Connection& c) { return local_first::clearNeedsSync(c, table, made.localId); });
    EXPECT_EQ(this->stored(), QStringList{"Made-"});
    EXPECT_EQ(this->onWorker([&](Connection& c) { return local_first::deleteByLocalId(c, table, made.localId); }), 1);
    EXPECT_FALSE(this->onWorker([&](Connection& c) { return local_first::byLocalId(c, table, made.localId); }));
    // The row is gone by now, so the result is 0 rows changed and nothing is inserted in its
    // place.
    EXPECT_EQ(this->onWorker([&](Connection& c) { return local_first::markAsSynced(c, table, made.localId, 71, QStringLiteral("Record")); }), 0);
}

TYPED_TEST(LocalFirstRowsTest, ServerIdsAreReadInSlicesBeyondTheParameterLimit)
{
    using Comp = typename TestFixture::Comp;
    const auto& table = TypeParam::table();
    QList<qint64> ids;
    this->onWorker([&](Connection& c) {
        QList<Comp> rows;
        // 1200 is above 999, SQLite's traditional default limit for bound parameters, so one
        // parameter per id in a single statement would not fit under that limit.
        for (qint64 id = 1; id <= 1200; ++id) {
            rows.append(TypeParam::downloaded(QStringLiteral("R%1").arg(id), id));
            ids.append(id);
        }
        local_first::replaceSynced(c, table, rows, {});
    });
    ids.append(99999); // not stored
    EXPECT_EQ(this->onWorker([&](Connection& c) { return local_first::byServerIds(c, table, ids); }).size(), 1200);
    // An empty list must give no rows, not the whole table.
    EXPECT_TRUE(this->onWorker([&](Connection& c) { return local_first::byServerIds(c, table, {}); }).isEmpty());
}

TYPED_TEST(LocalFirstRowsTest, ADownloadReplacesSyncedRowsAndSparesUnsentOnes)
{
    using Row = typename TestFixture::Row;
    const auto& table = TypeParam::table();
    const auto d = [](const char* name, qint64 id) { return TypeParam::downloaded(QString::fromLatin1(name), id); };
    this->onWorker([&](Connection& c) { local_first::replaceSynced(c, table, {d("A", 1), d("B", 2), d("C", 3), d("D", 4)}, {}); });
    const auto before = this->onWorker([&](Connection& c) { return local_first::singleByServerId(c, table, 1); });
    ASSERT_TRUE(before);
    const auto b = this->onWorker([&](Connection& c) { return local_first::singleByServerId(c, table, 2); });
    // C itself is not marked as needing sync. Its local id, passed to the download below, is all
    // that keeps it.
    const auto queued = this->onWorker([&](Connection& c) { return local_first::singleByServerId(c, table, 3); });
    const Row local = this->onWorker(
        [&](Connection& c) { return local_first::insertLocal(c, table, TypeParam::downloaded("Local", std::nullopt)); });
    // B is edited here; C's queued operation has not reached the server.
    this->onWorker([&](Connection& c) { return local_first::updateLocal(c, table, b->localId, TypeParam::downloaded("B edited", 2)); });

    // The server now lists A (renamed), B and E; C and D are gone there.
    const int written = this->onWorker([&](Connection& c) {
        // A is renamed and E inserted, which makes the 2 written. B is skipped for its unsent
        // edit, C is kept by its local id, and D is removed without being counted. Local was never
        // on the server, so its absence from the list means nothing.
        return local_first::replaceSynced(c, table, {d("A2", 1), d("B server", 2), d("E", 5)}, {queued->localId});
    });
    EXPECT_EQ(written, 2) << "B's unsent edit is not overwritten";
    EXPECT_EQ(this->stored(), (QStringList{"A2", "B edited*", "C", "E", "Local*"}));
    const auto after = this->onWorker([&](Connection& c) { return local_first::singleByServerId(c, table, 1); });
    ASSERT_TRUE(after);
    EXPECT_EQ(after->localId, before->localId) << "a listed row keeps its local id";
    EXPECT_TRUE(this->onWorker([&](Connection& c) { return local_first::byLocalId(c, table, local.localId); }));

    // A scope limits what a download may remove.
    this->onWorker([&](Connection& c) {
        // With an empty download each synced row counts as gone. The predicate admits only E, so
        // A2 stays, and so does C, although its id is not passed this time.
        const std::function<bool(const Row&)> onlyE = [](const Row& r) { return TypeParam::name(r) == QLatin1String("E"); };
        return local_first::replaceSynced(c, table, {}, {}, onlyE);
    });
    EXPECT_EQ(this->stored(), (QStringList{"A2", "B edited*", "C", "Local*"}));
}

} // namespace
