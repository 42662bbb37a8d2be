// The application's schema: a new file, older files, an up-to-date file, and
// the declarations of the tables registered so far.

#include "features/schema/app_schema.h"

#include "core/database/app_settings_table.h"
#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/queued_operation.h"
#include "features/brands/database/brands_table.h"
#include "features/business_details/database/business_details_table.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/users/database/users_table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives a test its own temporary directory and so a database path where no file exists yet. The
// tests share one pattern: bring a file into some state over a first connection, let that
// connection close at the end of its block, then open the same path again through the schema and
// look at the result.
class AppSchemaTest : public ::testing::Test
{
protected:
    // The path is the same on repeated calls within one test, which is what lets a second
    // Connection find what an earlier one wrote.
    QString file() const { return dir.filePath(QStringLiteral("morquent_offline_db_v1.sqlite")); }

    // Reads the names from the file itself, not from the declarations, so tables made by raw
    // statements and the shadow tables of a search index show up too. The filter drops SQLite's
    // own entries, such as sqlite_sequence and the automatic indexes behind unique columns. The
    // order is by bytes, so the expected lists below must be kept in that order as well.
    QStringList names(Connection& c, const QString& type)
    {
        QStringList out;
        for (const SqlRow& r : c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name"), {type}))
            out.append(r.at(0).toString());
        return out;
    }

    // An older file: the four tables of this release without the open hook's tables.
    void writeOldFile(int version)
    {
        // The connection is local, so the file is closed again when this returns and the test can
        // open it afresh.
        Connection c(file());
        for (const TableBase* t : app_schema::schema()->tables())
            c.executeScript(t->createSql());
        // A marker row: finding 'fr' again after the schema has opened the file shows that the
        // table was not dropped and made anew.
        c.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('app_locale', 'fr')"));
        // Stamps the file as written by the given version. The tables themselves are the same for
        // any number passed in, so only this stamp tells one old file from another.
        c.setUserVersion(version);
    }

    // Removes the directory with the database in it when the fixture goes, after the test's local
    // connections have closed.
    QTemporaryDir dir;
};

// The registered tables, the raw tables of the open hook and the word-search
// index (its shadow tables included).
const QStringList kTables = {
    QStringLiteral("app_settings"),
    QStringLiteral("brands_table"),
    QStringLiteral("business_details"),
    QStringLiteral("business_locations"),
    QStringLiteral("cash_register_details_table"),
    QStringLiteral("cash_registers_table"),
    QStringLiteral("catalogue_search_docs"),
    QStringLiteral("catalogue_search_fts"),
    QStringLiteral("catalogue_search_fts_config"),
    QStringLiteral("catalogue_search_fts_data"),
    QStringLiteral("catalogue_search_fts_docsize"),
    QStringLiteral("catalogue_search_fts_idx"),
    QStringLiteral("categories_table"),
    QStringLiteral("customer_groups_table"),
    QStringLiteral("customers_table"),
    QStringLiteral("expense_categories"),
    QStringLiteral("expenses_table"),
    QStringLiteral("http_cache"),
    QStringLiteral("online_unknown_writes"),
    QStringLiteral("pending_stock_moves"),
    QStringLiteral("permissions_table"),
    QStringLiteral("product_locations"),
    QStringLiteral("products_fts"),
    QStringLiteral("products_table"),
    QStringLiteral("purchase_lines_table"),
    QStringLiteral("purchases_table"),
    QStringLiteral("queued_operations_table"),
    QStringLiteral("roles_table"),
    QStringLiteral("sales_commission_agents_table"),
    QStringLiteral("sell_lines_table"),
    QStringLiteral("sell_payment_lines_table"),
    QStringLiteral("selling_price_groups"),
    QStringLiteral("sells_search_docs"),
    QStringLiteral("sells_search_fts"),
    QStringLiteral("sells_search_fts_config"),
    QStringLiteral("sells_search_fts_data"),
    QStringLiteral("sells_search_fts_docsize"),
    QStringLiteral("sells_search_fts_idx"),
    QStringLiteral("sells_table"),
    QStringLiteral("stock_adjustment_lines_table"),
    QStringLiteral("stock_adjustments_table"),
    QStringLiteral("stock_transfer_lines_table"),
    QStringLiteral("stock_transfers_table"),
    QStringLiteral("suspended_sales_table"),
    QStringLiteral("tax_rates_table"),
    QStringLiteral("units_table"),
    QStringLiteral("users"),
    QStringLiteral("variation_location_details_table"),
    QStringLiteral("variation_template_values"),
    QStringLiteral("variation_templates"),
    QStringLiteral("variations"),
    QStringLiteral("variations_fts"),
    QStringLiteral("warranties_table"),
    QStringLiteral("wf_purchases"),
    QStringLiteral("wf_riders"),
    QStringLiteral("wf_sales"),
    QStringLiteral("wf_sales_search"),
    QStringLiteral("wf_sales_search_config"),
    QStringLiteral("wf_sales_search_data"),
    QStringLiteral("wf_sales_search_docsize"),
    QStringLiteral("wf_sales_search_idx"),
};
// Compared whole and in byte order with what the file holds, so a new index has to be entered at
// its sorted place. An underscore sorts before the small letters: s_adjustment_server_id_idx
// stands ahead of sell_lines_sell_idx for that reason.
const QStringList kIndexes = {
    QStringLiteral("brand_server_id_idx"),        QStringLiteral("category_server_id_idx"),
    QStringLiteral("customers_type_name_idx"),    QStringLiteral("expense_date_idx"),
    QStringLiteral("expense_for_idx"),            QStringLiteral("expense_location_idx"),
    QStringLiteral("expense_server_id_idx"),      QStringLiteral("pending_stock_moves_owner_idx"),
    QStringLiteral("product_name_idx"),           QStringLiteral("product_name_nocase_idx"),
    QStringLiteral("product_newest_idx"),         QStringLiteral("product_sku_idx"),
    QStringLiteral("product_unsent_idx"),
    QStringLiteral("purchase_lines_transaction_idx"), QStringLiteral("purchases_contact_idx"),
    QStringLiteral("purchases_needs_sync_idx"),   QStringLiteral("purchases_server_id_idx"),
    QStringLiteral("s_adjustment_local_id_idx"),  QStringLiteral("s_adjustment_server_id_idx"),
    QStringLiteral("sell_lines_sell_idx"),
    QStringLiteral("sell_payment_lines_sell_idx"),
    QStringLiteral("selling_price_group_variation_idx"),
    QStringLiteral("sells_contact_idx"),
    QStringLiteral("sells_contact_list_idx"),     QStringLiteral("sells_list_idx"),
    QStringLiteral("sells_needs_sync_idx"),       QStringLiteral("sells_status_date_idx"),
    QStringLiteral("sells_type_date_idx"),        QStringLiteral("taxrate_server_id_idx"),
    QStringLiteral("unit_server_id_idx"),         QStringLiteral("variation_product_local_idx"),
    QStringLiteral("variation_sub_sku_idx"),      QStringLiteral("variation_template_name_idx"),
    QStringLiteral("vld_product_location_idx"),
    QStringLiteral("vld_variation_local_idx"),    QStringLiteral("vld_variation_server_idx"),
    QStringLiteral("warranty_server_id_idx"),
    QStringLiteral("wf_purchases_list_page_idx"), QStringLiteral("wf_purchases_type_date_idx"),
    QStringLiteral("wf_purchases_type_status_total_idx"),
    QStringLiteral("wf_purchases_type_total_idx"), QStringLiteral("wf_sales_invoice_idx"),
    QStringLiteral("wf_sales_list_date_idx"),     QStringLiteral("wf_sales_list_page_idx"),
    QStringLiteral("wf_sales_list_status_total_idx"), QStringLiteral("wf_sales_list_total_idx"),
    QStringLiteral("wf_sales_token_idx"),
};

TEST_F(AppSchemaTest, ANewFileGetsEveryRegisteredTableTheRawTablesAndVersion30)
{
    Connection c(file());
    app_schema::schema()->open(c);
    // The lists are compared as a whole: a table too many fails just as a missing one does.
    EXPECT_EQ(names(c, QStringLiteral("table")), kTables);
    EXPECT_EQ(names(c, QStringLiteral("index")), kIndexes);
    EXPECT_EQ(c.userVersion(), 30);
    // A column count notices a column added or lost, though not one renamed; a deliberate change
    // to these tables has to change the number here too.
    EXPECT_EQ(c.columnNames(QStringLiteral("wf_sales")).size(), 29);
    EXPECT_EQ(c.columnNames(QStringLiteral("wf_purchases")).size(), 17);
    EXPECT_EQ(c.columnNames(QStringLiteral("http_cache")),
              (QStringList{QStringLiteral("key"), QStringLiteral("body"), QStringLiteral("saved_at")}));
    EXPECT_EQ(c.columnNames(QStringLiteral("online_unknown_writes")),
              (QStringList{QStringLiteral("key"), QStringLiteral("fields"), QStringLiteral("noted_at")}));
    // Holds the columns found in the file against the declaration, order included, so a create
    // script that drifts from its column list is caught by table name.
    for (const TableBase* t : app_schema::schema()->tables())
        EXPECT_EQ(c.columnNames(t->name()), t->columnNames()) << t->name().toStdString();
    // The loop above cannot notice a column that vanishes from declaration and script together,
    // because both sides of its comparison change. These fixed counts do.
    EXPECT_EQ(c.columnNames(QStringLiteral("business_details")).size(), 82);
    EXPECT_EQ(c.columnNames(QStringLiteral("queued_operations_table")).size(), 13);
}

TEST_F(AppSchemaTest, OlderFilesKeepTheirRowsAndEndAtVersion30)
{
    // 35 lies above the schema's own version: such a file is opened as well, keeps its row and is
    // set back to 30, while 20, 24 and 28 are raised to it.
    for (int version : {20, 24, 28, 35}) {
        SCOPED_TRACE(version);
        // The rounds share one path, so the file of the round before has to go first; otherwise
        // writeOldFile would meet tables that already exist. The earlier connection closed at the
        // end of its round.
        QFile::remove(file());
        writeOldFile(version);
        Connection c(file());
        app_schema::schema()->open(c);
        EXPECT_EQ(c.userVersion(), 30);
        // The old file was written without the open hook's tables, so a full match means that
        // opening supplied them.
        EXPECT_EQ(names(c, QStringLiteral("table")), kTables);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT value FROM app_settings WHERE key = 'app_locale'"))->toString(),
                  QStringLiteral("fr"));
    }
}

// A file whose operation queue predates the recording of claims gets the
// column on opening; its operations stay, unclaimed.
TEST_F(AppSchemaTest, AQueueWithoutClaimsGetsTheColumnAndKeepsItsOperations)
{
    {
        // The file is first brought fully up to date and only then set back by hand, so it keeps
        // version 30 and the missing columns cannot be noticed from the version number.
        Connection c(file());
        app_schema::schema()->open(c);
        c.execute(QStringLiteral("DROP TABLE queued_operations_table"));
        // Ten columns, against the thirteen that the new-file test expects of this table.
        c.execute(QStringLiteral("CREATE TABLE queued_operations_table (id INTEGER PRIMARY KEY AUTOINCREMENT, operation_type "
                                 "TEXT NOT NULL, entity_type TEXT NOT NULL, local_entity_id INTEGER NOT NULL, "
                                 "server_entity_id TEXT, payload TEXT, status TEXT NOT NULL DEFAULT 'pending', retry_count "
                                 "INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL DEFAULT 0, failure_reason TEXT)"));
        // The operation is left in the middle of processing with no claim recorded, the state in
        // which a reset of the status on opening would show.
        c.execute(QStringLiteral("INSERT INTO queued_operations_table (operation_type, entity_type, local_entity_id, status) "
                                 "VALUES ('createSell', 'Sell', 4, 'processing')"));
    }
    Connection c(file());
    app_schema::schema()->open(c);
    // The order counts too: the added columns must end up where the declaration lists them.
    EXPECT_EQ(c.columnNames(QStringLiteral("queued_operations_table")), queuedOperationsTable.columnNames());
    const QList<QueuedOperation> rows = queuedOperationsTable.select(c);
    ASSERT_EQ(rows.size(), 1);
    // Opening adds the column but leaves the status alone; the operation is not put back to
    // pending.
    EXPECT_EQ(rows.first().status, QueuedOperation::kStatusProcessing);
    EXPECT_FALSE(rows.first().claimedBy.has_value());
}

// A file whose stock tables predate the flag of the stock a record made here
// moved gets the column on opening; its rows count as having moved none.
TEST_F(AppSchemaTest, StockTablesWithoutTheStockFlagGetItAndKeepTheirRows)
{
    // Both tables go through the same steps, and the trace below names the one that failed.
    const QStringList tables{QStringLiteral("stock_adjustments_table"), QStringLiteral("stock_transfers_table")};
    {
        Connection c(file());
        app_schema::schema()->open(c);
        for (const QString& t : tables)
            c.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN stock_applied").arg(t));
        // The row is written while the column is gone, so whatever value it has later was filled
        // in by opening the file.
        c.execute(QStringLiteral("INSERT INTO stock_adjustments_table (transaction_date, location_id, adjustment_type, final_total) "
                                 "VALUES (0, 1, 'normal', 3.0)"));
        c.execute(QStringLiteral("INSERT INTO stock_transfers_table (from_location_id, to_location_id, status, transaction_date, "
                                 "final_total, created_by) VALUES (1, 2, 'pending', 0, 5.0, 1)"));
    }
    Connection c(file());
    app_schema::schema()->open(c);
    for (const QString& t : tables) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_TRUE(c.columnNames(t).contains(QStringLiteral("stock_applied")));
        // A null would not match "= 0", so a count of 1 shows both that the row survived and that
        // its flag was filled with a real zero.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE stock_applied = 0").arg(t))->toInt64(), 1);
    }
}

// A file whose users table predates the contact link and the location access
// gets the columns on opening, at whatever version it was; its users stay,
// their access not known.
TEST_F(AppSchemaTest, AUsersTableWithoutTheContactAndAccessColumnsGetsThemAndKeepsItsUsers)
{
    for (int version : {28, 29}) {
        SCOPED_TRACE(version);
        QFile::remove(file());
        {
            Connection c(file());
            app_schema::schema()->open(c);
            // Takes the columns from the same list the application declares, so a column added to
            // that list is covered here without a change to the test.
            for (const QString& column : kUserColumnsAddedLater)
                c.execute(QStringLiteral("ALTER TABLE users DROP COLUMN ") + column);
            c.execute(QStringLiteral("INSERT INTO users (server_id, username) VALUES (6, 'tom.becker')"));
            // Must follow the open, which sets the version to 30 itself; stamped earlier, the
            // number would be overwritten.
            c.setUserVersion(version);
        }
        Connection c(file());
        app_schema::schema()->open(c);
        EXPECT_EQ(c.columnNames(QStringLiteral("users")), usersTable.columnNames());
        const QList<UserDbEntity> rows = usersTable.select(c);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().username, QStringLiteral("tom.becker"));
        // An empty optional is different from a stored false: the user is not recorded as barred
        // from some locations, the answer is simply absent.
        EXPECT_FALSE(rows.first().accessAllLocations.has_value());
        EXPECT_FALSE(rows.first().crmContactId.has_value());
    }
}

TEST_F(AppSchemaTest, AnUpToDateFileOpensAgainUnchangedAndADroppedRawTableComesBackEmpty)
{
    {
        Connection c(file());
        app_schema::schema()->open(c);
        c.execute(QStringLiteral("INSERT INTO wf_riders (id, name) VALUES (1, 'Ana')"));
    }
    // Declared outside the block below but filled inside it, before the schema opens the file for
    // the second time.
    QList<SqlRow> before;
    {
        Connection c(file());
        // Has to be read before the open, or the comparison would hold the schema against itself.
        // The sql text is included, so a table or index rebuilt under its old name with another
        // definition is noticed as well.
        before = c.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        app_schema::schema()->open(c);
        EXPECT_EQ(c.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")), before);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM wf_riders"))->toInt64(), 1);
        // The version stays at 30, so the next open has to notice the missing table by itself and
        // not by an outdated number.
        c.executeScript(QStringLiteral("DROP TABLE wf_riders"));
    }
    Connection c(file());
    app_schema::schema()->open(c);
    EXPECT_TRUE(c.tableExists(QStringLiteral("wf_riders")));
    // Only the table comes back: Ana's row, still counted above, went with the drop.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM wf_riders"))->toInt64(), 0);
}

TEST_F(AppSchemaTest, AFileOfThisVersionWithoutTheMasterDataTablesGetsThemWithTheirIndexes)
{
    const QStringList master{QStringLiteral("units_table"), QStringLiteral("categories_table"), QStringLiteral("brands_table"),
                             QStringLiteral("warranties_table"), QStringLiteral("tax_rates_table")};
    {
        // Built by hand and not through the schema's open, so the file lacks the five tables and
        // the hook's tables although it will claim to be current.
        Connection c(file());
        for (const TableBase* t : app_schema::schema()->tables())
            if (!master.contains(t->name()))
                c.executeScript(t->createSql());
        c.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('app_locale', 'fr')"));
        // With the current number stamped on the file there is no version difference to act on;
        // the tables must be added because they are absent.
        c.setUserVersion(30);
    }
    Connection c(file());
    app_schema::schema()->open(c);
    EXPECT_EQ(names(c, QStringLiteral("table")), kTables);
    // The older-files test compares tables only; here the indexes are compared too, since a table
    // added late without its unique index would accept duplicates.
    EXPECT_EQ(names(c, QStringLiteral("index")), kIndexes);
    EXPECT_EQ(c.columnNames(QStringLiteral("brands_table")), brandsTable.columnNames());
    // The unique index holds: a server id twice fails.
    c.execute(QStringLiteral("INSERT INTO tax_rates_table (server_id, name, amount, is_tax_group, for_tax_group) "
                             "VALUES (1, 'A', 1.0, 0, 0)"));
    // Name and amount differ from the first row and only the server id 1 is repeated, so it is the
    // repeated id that gets the row refused.
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO tax_rates_table (server_id, name, amount, is_tax_group, "
                                          "for_tax_group) VALUES (1, 'B', 2.0, 0, 0)")),
                 DatabaseException);
}

TEST_F(AppSchemaTest, TheDatabaseOpensThroughTheSchemaAtTheGivenPath)
{
    auto db = app_schema::createDatabase(file());
    // The first number is the one the database object declares, the second the one read from the
    // file over its connection. Both must be 30, which shows that the file was really opened
    // through the schema.
    EXPECT_EQ(db->schemaVersion(), 30);
    EXPECT_EQ(db->runBlocking([](Connection& c) { return c.userVersion(); }), 30);
}

TEST_F(AppSchemaTest, BusinessLocationDefaultsAndChecks)
{
    Connection c(file());
    app_schema::schema()->open(c);
    BusinessLocationsTableCompanion loc;
    loc.id = 7;
    loc.name = std::optional<QString>(QStringLiteral("Main"));
    businessLocationsTable.insert(c, loc, InsertMode::InsertOrReplace);
    // The flag was never set on the companion, so the true found here comes from the column's
    // default.
    EXPECT_TRUE(businessLocationsTable.selectOne(c)->printReceiptOnInvoice);

    // Replacing the row whole: a column not given takes its default again.
    BusinessLocationsTableCompanion again;
    // The same id as before makes this insert replace the stored row instead of adding one.
    again.id = 7;
    again.printReceiptOnInvoice = false;
    businessLocationsTable.insert(c, again, InsertMode::InsertOrReplace);
    const BusinessLocationDbEntity row = *businessLocationsTable.selectOne(c);
    EXPECT_FALSE(row.printReceiptOnInvoice);
    // The name "Main" is gone, because replacing deletes the old row and inserts a new one. Code
    // that wants to change one column and keep the rest must not use this insert mode.
    EXPECT_EQ(row.name, std::nullopt);
    EXPECT_EQ(businessLocationsTable.count(c), 1);
    // The column takes a truth value, and the database itself refuses a 2 even from plain SQL that
    // bypasses the table class.
    EXPECT_THROW(c.execute(QStringLiteral("UPDATE business_locations SET print_receipt_on_invoice = 2")), DatabaseException);
}

TEST_F(AppSchemaTest, BusinessDetailsRequiresItsNotNullColumns)
{
    // Only id and name are given, so the check has required columns to miss.
    BusinessDetailsTableCompanion profile;
    profile.id = 1;
    profile.name = QStringLiteral("Shop");
    try {
        // Takes no connection: the check works on the companion alone, before any statement
        // reaches a database.
        businessDetailsTable.validateInsert(profile);
        FAIL() << "no error";
    } catch (const DataException& e) {
        // The message has to name the missing column in double quotes, so that whoever reads the
        // error knows which value was left out.
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"currency_id\""))) << e.message().toStdString();
    }
    BusinessDetailsDbEntity full;
    full.id = 1;
    full.name = QStringLiteral("Shop");
    full.startDate = QDateTime::fromSecsSinceEpoch(1700000000);
    // An entity turned into a companion passes where the partly filled one did not, even though
    // most of its fields still have their initial values.
    EXPECT_NO_THROW(businessDetailsTable.validateInsert(businessDetailsTable.toCompanion(full)));

    Connection c(file());
    app_schema::schema()->open(c);
    businessDetailsTable.upsert(c, businessDetailsTable.toCompanion(full));
    full.name = QStringLiteral("Renamed");
    // Clearing a date that is already stored is the hard case: if the second upsert skipped empty
    // values, the old date would survive and the last comparison would fail.
    full.startDate.reset();
    businessDetailsTable.upsert(c, businessDetailsTable.toCompanion(full));
    EXPECT_EQ(businessDetailsTable.count(c), 1);
    // Compares the whole entity, so it also checks that the fields come back from the file as they
    // went in.
    EXPECT_EQ(*businessDetailsTable.selectOne(c), full);
}

} // namespace
