#include "features/schema/app_schema.h"

#include "core/database/app_settings_table.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/logging/logger.h"
#include "features/brands/database/brands_table.h"
#include "features/business_details/database/business_details_table.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/cash_register/database/cash_register_tables.h"
#include "features/categories/database/categories_table.h"
#include "features/contacts/database/customers_table.h"
#include "features/customer_groups/database/customer_groups_table.h"
#include "features/expenses/database/expense_categories_table.h"
#include "features/expenses/database/expenses_table.h"
#include "features/pos/database/selling_price_groups_table.h"
#include "features/roles/database/permissions_table.h"
#include "features/roles/database/roles_table.h"
#include "features/sales_commission_agents/database/sales_commission_agents_table.h"
#include "features/pos/database/suspended_sales_table.h"
#include "features/products/database/product_locations_table.h"
#include "features/products/database/product_search_index.h"
#include "features/sell/database/sell_search_index.h"
#include "features/products/database/products_fts_table.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variation_template_dao.h"
#include "features/products/database/variation_templates_table.h"
#include "features/products/database/variations_fts_table.h"
#include "features/products/database/variations_table.h"
#include "features/purchases/database/purchase_lines_table.h"
#include "features/purchases/database/purchases_table.h"
#include "features/sell/database/sell_lines_table.h"
#include "features/sell/database/sell_payment_lines_table.h"
#include "features/sell/database/sells_table.h"
#include "features/tax_rates/database/tax_rates_table.h"
#include "features/units/database/units_table.h"
// Stock adjustments and transfers.
#include "features/stock_adjustments/database/stock_adjustments_table.h"
#include "features/stock_transfers/database/stock_transfers_table.h"
#include "features/users/database/users_table.h"
#include "features/warranties/database/warranties_table.h"

#include <initializer_list>

namespace app_schema {
namespace {

// Tables that their owners read and write with plain SQL; the open hook makes
// sure they exist. An existing table keeps its columns.
const QString kCreateWfSales = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS wf_sales ("
    "id INTEGER PRIMARY KEY, list TEXT NOT NULL, invoice_no TEXT, invoice_token TEXT, transaction_date TEXT, "
    "location_id INTEGER, contact_id INTEGER, created_by INTEGER, rider_id INTEGER, payment_status TEXT, "
    "shipping_status TEXT, is_verified INTEGER, workflow_status TEXT, status TEXT, sub_status TEXT, "
    "is_direct_sale INTEGER, final_total REAL, customer TEXT, mobile TEXT, location TEXT, route TEXT, rider TEXT, "
    "added_by TEXT, total_paid REAL, total_items REAL, search TEXT, row_json TEXT NOT NULL, lines_json TEXT, "
    "pending INTEGER NOT NULL DEFAULT 0)");

const QString kCreateWfPurchases = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS wf_purchases ("
    "id INTEGER PRIMARY KEY, type TEXT NOT NULL, transaction_date TEXT, ref_no TEXT, location_id INTEGER, "
    "contact_id INTEGER, status TEXT, payment_status TEXT, shipping_status TEXT, final_total REAL, "
    "payment_due REAL, supplier TEXT, location TEXT, added_by TEXT, delivery_date TEXT, search TEXT, "
    "row_json TEXT NOT NULL)");

const QString kCreateWfRiders = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS wf_riders (id INTEGER PRIMARY KEY, name TEXT, rider_code TEXT, contact_number TEXT)");

// The offline sales list's word search: a trigram index over the lower-cased
// search text of wf_sales, kept in step by triggers. It only narrows the rows
// (without positions it may let a few too many through); the list query
// tests every word on the rows it yields. The text is indexed with one blank
// after it, so that every two characters of it start a trigram and a
// two-character word can be asked of the index as well. A file whose index
// is missing or was made without that blank gets it made and filled once.
void ensureWorkflowSearchIndex(Connection& c)
{
    const std::optional<SqlValue> trigger =
        c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'wf_sales_search_ai'"));
    const bool current = trigger && !trigger->isNull() && trigger->toString().contains(QStringLiteral("new.search || ' '"));
    if (!current) {
        for (const char* t : {"wf_sales_search_ai", "wf_sales_search_ad", "wf_sales_search_au"})
            c.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(t));
        c.execute(QStringLiteral("DROP TABLE IF EXISTS wf_sales_search"));
    }
    c.execute(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS wf_sales_search USING fts5(search, content='wf_sales', "
                             "content_rowid='id', tokenize='trigram case_sensitive 1', detail='none')"));
    c.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS wf_sales_search_ai AFTER INSERT ON wf_sales BEGIN "
                             "INSERT INTO wf_sales_search (rowid, search) VALUES (new.id, new.search || ' '); END"));
    c.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS wf_sales_search_ad AFTER DELETE ON wf_sales BEGIN "
                             "INSERT INTO wf_sales_search (wf_sales_search, rowid, search) VALUES ('delete', old.id, old.search || ' '); END"));
    c.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS wf_sales_search_au AFTER UPDATE OF id, search ON wf_sales BEGIN "
                             "INSERT INTO wf_sales_search (wf_sales_search, rowid, search) VALUES ('delete', old.id, old.search || ' '); "
                             "INSERT INTO wf_sales_search (rowid, search) VALUES (new.id, new.search || ' '); END"));
    if (!current)
        c.execute(QStringLiteral("INSERT INTO wf_sales_search (rowid, search) SELECT id, search || ' ' FROM wf_sales"));
}

void seedVariationTemplates(Connection& c)
{
    logger().info(QStringLiteral("[Database] onCreate: Seeding default variation templates..."));
    VariationTemplateDao::seedDefaultTemplatesIn(c);
    logger().info(QStringLiteral("[Database] onCreate: Default templates seeded successfully."));
}

std::shared_ptr<Schema> build()
{
    auto s = std::make_shared<Schema>(kSchemaVersion);

    // Tables, one line each, in creation order. A feature adds its table at
    // its place in this list when it joins.
    s->table(productsTable);                 //  1
    s->table(variationsTable);               //  2
    s->table(variationLocationDetailsTable); //  3
    s->table(customersTable);                //  4
    s->table(permissionsTable);              //  5
    s->table(cashRegisterDetailsTable);      //  6
    s->table(sellsTable);                    //  7
    s->table(sellLinesTable);                //  8
    s->table(purchasesTable);                //  9
    s->table(purchaseLinesTable);            // 10
    s->table(cashRegistersTable);            // 11
    s->table(queuedOperationsTable); // 12
    s->table(expensesTable);         // 13
    s->table(productsFts); // 14
    s->table(usersTable);            // 15
    s->table(businessDetailsTable); // 16
    s->table(unitsTable);      // 17
    s->table(categoriesTable); // 18
    s->table(brandsTable);     // 19
    s->table(warrantiesTable); // 20
    s->table(salesCommissionAgentsTable); // 21
    s->table(rolesTable);                 // 22
    s->table(customerGroupsTable);    // 23
    s->table(taxRatesTable); // 24
    s->table(stockAdjustmentsTable);     // 25
    s->table(stockAdjustmentLinesTable); // 26
    s->table(variationsFts); // 27
    s->table(appSettingsTable);       // 28
    s->table(businessLocationsTable); // 29
    s->table(stockTransfersTable);     // 30
    s->table(stockTransferLinesTable); // 31
    s->table(expenseCategoriesTable); // 32
    s->table(sellPaymentLinesTable); // 33
    s->table(variationTemplatesTable);      // 34
    s->table(variationTemplateValuesTable); // 35
    s->table(sellingPriceGroupsTable); // 36
    s->table(suspendedSalesTable);     // 37
    s->table(productLocationsTable); // 38

    // Named indexes, after the tables, each joining with its table:
    s->index(QStringLiteral("product_name_idx"), QStringLiteral("CREATE INDEX product_name_idx ON products_table (name)"));
    s->index(QStringLiteral("product_sku_idx"), QStringLiteral("CREATE INDEX product_sku_idx ON products_table (sku)"));
    s->index(QStringLiteral("variation_sub_sku_idx"),
             QStringLiteral("CREATE INDEX variation_sub_sku_idx ON variations (sub_sku)"));
    s->index(QStringLiteral("variation_product_local_idx"),
             QStringLiteral("CREATE INDEX variation_product_local_idx ON variations (product_local_id)"));
    for (const auto& [name, sql] : kExpenseIndexes)
        s->index(name, sql);
    s->index(QStringLiteral("unit_server_id_idx"), kUnitServerIdIndexSql);
    s->index(QStringLiteral("category_server_id_idx"), kCategoryServerIdIndexSql);
    s->index(QStringLiteral("brand_server_id_idx"), kBrandServerIdIndexSql);
    s->index(QStringLiteral("warranty_server_id_idx"), kWarrantyServerIdIndexSql);
    s->index(QStringLiteral("taxrate_server_id_idx"), kTaxRateServerIdIndexSql);
    for (const auto& [name, sql] : kSellIndexes)
        s->index(name, sql);
    for (const auto& [name, sql] : kStockAdjustmentIndexes)
        s->index(name, sql);
    for (const auto& [name, sql] : kPurchaseIndexes)
        s->index(name, sql);
    s->index(QStringLiteral("variation_template_name_idx"), kVariationTemplateNameIndexSql);

    // Upgrade steps, in order, each joining with the tables it touches:
    s->createTableStep(21, stockAdjustmentsTable);
    s->createTableStep(21, stockAdjustmentLinesTable);
    //  below 23: create expense_categories
    s->addColumnStep(25, variationLocationDetailsTable, QStringLiteral("variation_local_id"));
    s->createTableStep(26, stockTransfersTable);
    s->createTableStep(26, stockTransferLinesTable);
    s->addColumnStep(29, productsTable, QStringLiteral("sub_unit_ids"));

    // Seeds of a new file.
    s->onCreate(QStringLiteral("default variation templates"), &seedVariationTemplates);

    // Open hook, on every open, in this order. The indexes on
    // variation_location_details_table ("vld_product_location_idx") and
    // customers_table ("customers_type_name_idx") come first, joining with their tables.
    s->onOpenSql(QStringLiteral("CREATE INDEX IF NOT EXISTS vld_product_location_idx ON variation_location_details_table "
                                "(product_local_id, location_id, qty_available)"));
    // The word search's trigram index and the stock table's variation indexes.
    s->onOpenSql(kCustomersTypeNameIndexSql);
    s->onOpen(QStringLiteral("product search index"), &ensureProductSearchIndex);
    s->onOpen(QStringLiteral("variations.product_variation_name"), &ensureVariationColumns);
    s->onOpenSql(kCreateWfSales);
    s->onOpenSql(QStringLiteral("CREATE INDEX IF NOT EXISTS wf_sales_list_date_idx ON wf_sales (list, transaction_date)"));
    s->onOpenSql(QStringLiteral("CREATE INDEX IF NOT EXISTS wf_sales_invoice_idx ON wf_sales (invoice_no)"));
    s->onOpenSql(QStringLiteral("CREATE INDEX IF NOT EXISTS wf_sales_token_idx ON wf_sales (invoice_token)"));
    // Every column the offline sales list filters and sorts by, so that a page is counted and chosen without the row texts.
    s->onOpenSql(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS wf_sales_list_page_idx ON wf_sales (list, transaction_date, status, sub_status, "
        "is_direct_sale, payment_status, shipping_status, location_id, contact_id, created_by, rider_id, is_verified, "
        "workflow_status, final_total, total_paid, total_items, customer, mobile, location, route, rider, added_by, "
        "invoice_no, search)"));
    // Sorting by amount, alone or within one payment status, walks these in order.
    s->onOpenSql(QStringLiteral("CREATE INDEX IF NOT EXISTS wf_sales_list_total_idx ON wf_sales (list, final_total)"));
    s->onOpenSql(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS wf_sales_list_status_total_idx ON wf_sales (list, payment_status, final_total)"));
    s->onOpen(QStringLiteral("offline sales search index"), &ensureWorkflowSearchIndex);
    s->onOpenSql(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS http_cache (key TEXT PRIMARY KEY, body TEXT NOT NULL, saved_at TEXT NOT NULL)"));
    s->onOpenSql(kCreateWfPurchases);
    s->onOpenSql(
        QStringLiteral("CREATE INDEX IF NOT EXISTS wf_purchases_type_date_idx ON wf_purchases (type, transaction_date)"));
    // The offline purchase lists sorted by amount, with and without a payment filter.
    s->onOpenSql(QStringLiteral("CREATE INDEX IF NOT EXISTS wf_purchases_type_total_idx ON wf_purchases (type, final_total)"));
    s->onOpenSql(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS wf_purchases_type_status_total_idx ON wf_purchases (type, payment_status, final_total)"));
    // Every column the offline purchase lists filter, search and sort by, so
    // that a page is counted, summed and chosen without reading the row texts.
    s->onOpenSql(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS wf_purchases_list_page_idx ON wf_purchases (type, payment_status, location_id, "
        "contact_id, status, final_total, transaction_date, supplier, location, ref_no, added_by, search)"));
    s->onOpenSql(kCreateWfRiders);
    s->onOpen(QStringLiteral("business_locations.is_active"), &ensureBusinessLocationColumns);
    s->onOpen(QStringLiteral("queued_operations_table.claimed_by"), &ensureQueuedOperationColumns);
    s->onOpen(QStringLiteral("purchases_table.payment_lines"), &ensurePurchaseColumns);
    // A customer user's contact and the users' location access, kept since.
    s->addColumnsOnOpen(usersTable, kUserColumnsAddedLater);
    // Files written at this version before the master-data tables were
    // registered lack them; they are made here (their unique indexes follow
    // with the missing named indexes).
    // Likewise the point-of-sale tables (price-group prices, suspended carts).
    s->onOpen(QStringLiteral("point-of-sale tables"), [](Connection& c) {
        c.executeScript(sellingPriceGroupsTable.createSql());
        c.executeScript(suspendedSalesTable.createSql());
    });
    // Likewise the expense tables, with their indexes.
    s->onOpen(QStringLiteral("expense tables"), [](Connection& c) {
        c.executeScript(expensesTable.createSql());
        c.executeScript(expenseCategoriesTable.createSql());
        for (const auto& [name, sql] : kExpenseIndexes)
            c.execute(QString(sql).replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS ")));
    });
    s->onOpen(QStringLiteral("master-data tables"), [](Connection& c) {
        for (const TableBase* t : std::initializer_list<const TableBase*>{&unitsTable, &categoriesTable, &brandsTable,
                                                                          &warrantiesTable, &taxRatesTable})
            c.executeScript(t->createSql());
    });
    // Likewise the roles, the permission catalogue and the commission agents.
    s->onOpen(QStringLiteral("role and agent tables"), [](Connection& c) {
        for (const TableBase* t :
             std::initializer_list<const TableBase*>{&permissionsTable, &salesCommissionAgentsTable, &rolesTable})
            c.executeScript(t->createSql());
    });
    s->onOpen(QStringLiteral("cash register tables"), [](Connection& c) {
        for (const TableBase* t : std::initializer_list<const TableBase*>{&cashRegisterDetailsTable, &cashRegistersTable})
            c.executeScript(t->createSql());
    });
    s->onOpen(QStringLiteral("sales tables"), [](Connection& c) {
        for (const TableBase* t :
             std::initializer_list<const TableBase*>{&sellsTable, &sellLinesTable, &sellPaymentLinesTable})
            c.executeScript(t->createSql());
    });
    // Likewise the stock adjustment and transfer tables, with their indexes.
    s->onOpen(QStringLiteral("stock tables"), [](Connection& c) {
        for (const TableBase* t : std::initializer_list<const TableBase*>{&stockAdjustmentsTable, &stockAdjustmentLinesTable,
                                                                          &stockTransfersTable, &stockTransferLinesTable})
            c.executeScript(t->createSql());
        for (const auto& [name, sql] : kStockAdjustmentIndexes)
            c.execute(QString(sql).replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS ")));
        // Files made before the stock moves of records made here were kept get
        // the flag; their rows count as never applied.
        for (const TableBase* t : std::initializer_list<const TableBase*>{&stockAdjustmentsTable, &stockTransfersTable})
            if (!c.columnNames(t->name()).contains(QStringLiteral("stock_applied")))
                c.execute(t->addColumnSql(QStringLiteral("stock_applied")));
    });
    // Likewise the purchase tables (their indexes follow with the missing named indexes).
    s->onOpen(QStringLiteral("purchase tables"), [](Connection& c) {
        for (const TableBase* t : std::initializer_list<const TableBase*>{&purchasesTable, &purchaseLinesTable})
            c.executeScript(t->createSql());
    });
    // The invoice-number index of the sales lists' search, once its table is there.
    s->onOpen(QStringLiteral("sales search index"), &ensureSellSearchIndex);
    // Files made before the variation templates existed get the tables and the
    // default templates once; the index follows with the missing named indexes.
    s->onOpen(QStringLiteral("variation template tables"), [](Connection& c) {
        if (c.tableExists(variationTemplatesTable.name()))
            return;
        c.executeScript(variationTemplatesTable.createSql());
        c.executeScript(variationTemplateValuesTable.createSql());
        seedVariationTemplates(c);
    });
    return s;
}

} // namespace

std::shared_ptr<const Schema> schema()
{
    static const std::shared_ptr<const Schema> instance = build();
    return instance;
}

void install() { setApplicationSchema(schema()); }

std::unique_ptr<AppDatabase> createDatabase(const QString& path)
{
    return std::make_unique<AppDatabase>(DatabaseOptions{path, schema()});
}

} // namespace app_schema
