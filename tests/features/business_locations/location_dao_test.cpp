/*
 * Runs LocationDao against a real SQLite file in a temporary folder and checks what a caller reads
 * back after each write. The fixture tests start from an empty table, seed it through
 * upsertLocations() with companions from row(), and await each call before the next. The two tests
 * outside the fixture prepare their own path, because they need a file that cannot be opened or
 * one that holds an older table.
 */
#include "business_test_support.h"
#include "core/database/connection.h"
#include "features/business_locations/database/location_dao.h"

#include <QCoroTask>

using namespace businesstest;

namespace {

// Sets only the id and the name; the other columns stay absent, which the upsert tests rely on to
// see defaults.
BusinessLocationsTableCompanion row(int id, const QString& name)
{
    BusinessLocationsTableCompanion c;
    c.id = id;
    c.name = std::optional<QString>(name);
    return c;
}

// Members are destroyed in reverse order: the DAO goes before the database it was built on, and
// the folder is removed last, once the file is closed.
class LocationDaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
        ASSERT_TRUE(dir_.isValid());
        db_ = openBusinessDatabase(dir_.filePath("db.sqlite"));
        dao_ = std::make_unique<LocationDao>(*db_);
    }

    // Keeps the order of the rows, so comparing the result checks sorting as well as content.
    QList<int> ids(const QList<BusinessLocationDbEntity>& rows)
    {
        QList<int> out;
        for (const auto& r : rows)
            out << r.id;
        return out;
    }

    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> db_;
    std::unique_ptr<LocationDao> dao_;
};

} // namespace

TEST(LocationDaoNoQuery, AnEmptyIdListAnswersWithoutTouchingTheDatabase)
{
    ensureLogging();
    QTemporaryDir dir;
    // A folder where the file should be: any statement fails.
    auto db = openBusinessDatabase(dir.path());
    LocationDao dao(*db);
    EXPECT_TRUE(await(dao.getLocationsByIds({})).isEmpty());
    // Shows that this database really fails once a statement runs; without it the check above
    // would also pass on a working file.
    EXPECT_ANY_THROW(await(dao.getLocationsByIds({1})));
}

TEST_F(LocationDaoTest, ReadsByIdsAndByIdInRowOrder)
{
    // Written as 3, 1, 2 so that an ascending result cannot be mere insertion order.
    await(dao_->upsertLocations({row(3, "C"), row(1, "A"), row(2, "B")}));
    EXPECT_EQ(ids(await(dao_->getAllLocations())), (QList<int>{1, 2, 3}));
    // The unknown id 9 is skipped, and the answer follows the ids in the table, not the order
    // asked for.
    EXPECT_EQ(ids(await(dao_->getLocationsByIds({3, 9, 1}))), (QList<int>{1, 3}));
    EXPECT_TRUE(await(dao_->getLocationsByIds({8, 9})).isEmpty());
    EXPECT_EQ(await(dao_->getLocationById(2))->name, QStringLiteral("B"));
    EXPECT_FALSE(await(dao_->getLocationById(42)).has_value());
}

TEST_F(LocationDaoTest, UpsertReplacesTheWholeRowAndAbsentColumnsTakeTheirDefaults)
{
    // City and both flags get values that differ from their defaults, so a column kept by mistake
    // would show.
    BusinessLocationsTableCompanion first = row(5, "Old");
    first.city = std::optional<QString>(QStringLiteral("Hamburg"));
    first.printReceiptOnInvoice = false;
    first.isActive = false;
    await(dao_->upsertLocations({first}));
    await(dao_->upsertLocations({row(5, "New")}));

    const auto all = await(dao_->getAllLocations());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].name, QStringLiteral("New"));
    EXPECT_FALSE(all[0].city.has_value());
    EXPECT_TRUE(all[0].printReceiptOnInvoice);
    EXPECT_TRUE(all[0].isActive);
}

TEST_F(LocationDaoTest, ReplaceDropsLocationsNotGivenAndClearEmptiesTheTable)
{
    await(dao_->upsertLocations({row(1, "A"), row(2, "B"), row(3, "C")}));
    // Id 2 is in both sets and is renamed, 1 and 3 go, 4 is new.
    await(dao_->replaceLocations({row(2, "B2"), row(4, "D")}));
    const auto all = await(dao_->getAllLocations());
    EXPECT_EQ(ids(all), (QList<int>{2, 4}));
    EXPECT_EQ(all[0].name, QStringLiteral("B2"));

    await(dao_->clearLocations());
    EXPECT_TRUE(await(dao_->getAllLocations()).isEmpty());
    EXPECT_NO_THROW(await(dao_->clearLocations()));
}

TEST_F(LocationDaoTest, TheFlagColumnsOnlyTakeZeroOrOne)
{
    // A CHECK runs only for rows an UPDATE touches; on an empty table the value 2 would pass.
    await(dao_->upsertLocations({row(1, "A")}));
    for (const char* column : {"print_receipt_on_invoice", "is_active"}) {
        const QString col = QString::fromLatin1(column);
        EXPECT_NO_THROW(db_->runBlocking([col](Connection& c) {
            c.execute(QStringLiteral("UPDATE business_locations SET \"%1\" = 0").arg(col));
        }));
        EXPECT_ANY_THROW(db_->runBlocking([col](Connection& c) {
            c.execute(QStringLiteral("UPDATE business_locations SET \"%1\" = 2").arg(col));
        })) << column;
    }
}

TEST(LocationTableUpgrade, AFileWithoutTheActiveFlagGetsItOnOpen)
{
    ensureLogging();
    QTemporaryDir dir;
    const QString path = dir.filePath("old.sqlite");
    {
        // The table as files before the active flag have it.
        Connection c(path);
        // The file already carries version 29, the number businessSchema() is built with, so the
        // column has to come from the on-open step.
        c.executeScript(QStringLiteral(
            "CREATE TABLE business_locations (id INTEGER NOT NULL PRIMARY KEY UNIQUE, business_id INTEGER, "
            "location_id_api TEXT, name TEXT, landmark TEXT, country TEXT, state TEXT, city TEXT, zip_code TEXT, "
            "invoice_scheme_id INTEGER, invoice_layout_id INTEGER, selling_price_group_id INTEGER, "
            "print_receipt_on_invoice INTEGER NOT NULL DEFAULT 1 CHECK (print_receipt_on_invoice IN (0, 1)), "
            "receipt_printer_type TEXT, printer_id INTEGER, mobile TEXT, alternate_number TEXT, email TEXT, "
            "website TEXT, custom_field1 TEXT, custom_field2 TEXT, custom_field3 TEXT, custom_field4 TEXT, "
            "default_payment_accounts TEXT, payment_methods TEXT, last_refreshed INTEGER);"
            "INSERT INTO business_locations (id, name) VALUES (1, 'Main');"
            "PRAGMA user_version = 29;"));
    }
    auto db = openBusinessDatabase(path);
    LocationDao dao(*db);
    const auto rows = await(dao.getAllLocations());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("Main"));
    EXPECT_TRUE(rows[0].isActive);
}
