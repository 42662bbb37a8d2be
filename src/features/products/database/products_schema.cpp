// What the products bring to the local database: the catalogue, its stock
// and word search, the variation templates and their seeds.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "core/logging/logger.h"
#include "features/products/database/pending_stock.h"
#include "features/products/database/product_locations_table.h"
#include "features/products/database/product_search_index.h"
#include "features/products/database/products_fts_table.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variation_template_dao.h"
#include "features/products/database/variation_templates_table.h"
#include "features/products/database/variations_fts_table.h"
#include "features/products/database/variations_table.h"

// Each column ties together the SQL name, a camel-case key, the entity's member and the
// companion's member, so a new field has to be added to both structs as well as here. A variation
// hangs on its product by product_local_id, which exists before the server has given any id;
// product_server_id is a plain value without a reference. name and sub_sku also feed the product's
// search doc through the triggers on this table. product_variation_name is the later column that
// ensureVariationColumns brings to older files.
const Table<VariationDbEntity, VariationsCompanion> variationsTable{
    QStringLiteral("variations"),
    {
        column("local_id", "localId", &VariationDbEntity::localId, &VariationsCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &VariationDbEntity::serverId, &VariationsCompanion::serverId, kUnique),
        column("product_local_id", "productLocalId", &VariationDbEntity::productLocalId, &VariationsCompanion::productLocalId).references(QStringLiteral("products_table"), QStringLiteral("local_id")),
        column("product_server_id", "productServerId", &VariationDbEntity::productServerId, &VariationsCompanion::productServerId),
        column("product_variation_id", "productVariationId", &VariationDbEntity::productVariationId, &VariationsCompanion::productVariationId),
        column("name", "name", &VariationDbEntity::name, &VariationsCompanion::name),
        column("sub_sku", "subSku", &VariationDbEntity::subSku, &VariationsCompanion::subSku),
        column("default_purchase_price", "defaultPurchasePrice", &VariationDbEntity::defaultPurchasePrice, &VariationsCompanion::defaultPurchasePrice),
        column("dpp_inc_tax", "dppIncTax", &VariationDbEntity::dppIncTax, &VariationsCompanion::dppIncTax),
        column("profit_percent", "profitPercent", &VariationDbEntity::profitPercent, &VariationsCompanion::profitPercent),
        column("default_sell_price", "defaultSellPrice", &VariationDbEntity::defaultSellPrice, &VariationsCompanion::defaultSellPrice),
        column("sell_price_inc_tax", "sellPriceIncTax", &VariationDbEntity::sellPriceIncTax, &VariationsCompanion::sellPriceIncTax),
        column("product_variation_name", "productVariationName", &VariationDbEntity::productVariationName,
               &VariationsCompanion::productVariationName)
    }};

// Holds text only: no column here says which variation a row belongs to, so a row cannot be traced
// back to one through this mapping. The catalogue's word search keeps its own tables instead (see
// product_search_index.h).
const Table<VariationsFt, VariationsFtsCompanion> variationsFts{
    QStringLiteral("variations_fts"),
    {
        column("name", "name", &VariationsFt::name, &VariationsFtsCompanion::name),
        column("sub_sku", "subSku", &VariationsFt::subSku, &VariationsFtsCompanion::subSku)
    }};

// name is the template's identity and cannot occur twice, so seeding the same default again with a
// plain insert would be refused. display_name carries no such flag, and two templates may show the
// same text.
const Table<VariationTemplate, VariationTemplatesCompanion> variationTemplatesTable{
    QStringLiteral("variation_templates"),
    {
        column("id", "id", &VariationTemplate::id, &VariationTemplatesCompanion::id, kPrimaryKeyAuto),
        column("name", "name", &VariationTemplate::name, &VariationTemplatesCompanion::name, kUnique),
        column("display_name", "displayName", &VariationTemplate::displayName, &VariationTemplatesCompanion::displayName),
    }};

// A value belongs to one template through template_id. The options name template_id and value
// together as one pair instead of flagging value alone, because the same value may well be wanted
// under two templates.
const Table<VariationTemplateValue, VariationTemplateValuesCompanion> variationTemplateValuesTable{
    QStringLiteral("variation_template_values"),
    {
        column("id", "id", &VariationTemplateValue::id, &VariationTemplateValuesCompanion::id, kPrimaryKeyAuto),
        column("value", "value", &VariationTemplateValue::value, &VariationTemplateValuesCompanion::value),
        column("template_id", "templateId", &VariationTemplateValue::templateId,
               &VariationTemplateValuesCompanion::templateId)
            .references(QStringLiteral("variation_templates"), QStringLiteral("id")),
    },
    TableOptions{{}, {QStringList{QStringLiteral("template_id"), QStringLiteral("value")}}}};

// One row is the stock of one variation at one location. The row carries both local and server
// ids, since either side may be known first: variation_local_id can be empty in rows from older
// files, and mergeDoubleStockRows then finds it through variation_server_id. server_id is unique,
// but SQLite lets any number of rows have NULL there, so this flag alone does not stop a second
// row for the same variation and location. The created_at default is whole seconds since 1970,
// cast because strftime returns text: 1970-01-02 00:00:00 gives 86400.
const Table<VariationLocationDetailDbEntity, VariationLocationDetailsTableCompanion> variationLocationDetailsTable{
    QStringLiteral("variation_location_details_table"),
    {
        column("local_id", "localId", &VariationLocationDetailDbEntity::localId, &VariationLocationDetailsTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &VariationLocationDetailDbEntity::serverId, &VariationLocationDetailsTableCompanion::serverId, kUnique),
        column("product_id", "productId", &VariationLocationDetailDbEntity::productId, &VariationLocationDetailsTableCompanion::productId),
        column("product_local_id", "productLocalId", &VariationLocationDetailDbEntity::productLocalId, &VariationLocationDetailsTableCompanion::productLocalId).references(QStringLiteral("products_table"), QStringLiteral("local_id")),
        column("product_variation_id", "productVariationId", &VariationLocationDetailDbEntity::productVariationId, &VariationLocationDetailsTableCompanion::productVariationId),
        column("variation_server_id", "variationServerId", &VariationLocationDetailDbEntity::variationServerId, &VariationLocationDetailsTableCompanion::variationServerId),
        column("variation_local_id", "variationLocalId", &VariationLocationDetailDbEntity::variationLocalId, &VariationLocationDetailsTableCompanion::variationLocalId).references(QStringLiteral("variations"), QStringLiteral("local_id")),
        column("location_id", "locationId", &VariationLocationDetailDbEntity::locationId, &VariationLocationDetailsTableCompanion::locationId),
        column("qty_available", "qtyAvailable", &VariationLocationDetailDbEntity::qtyAvailable, &VariationLocationDetailsTableCompanion::qtyAvailable),
        column("created_at", "createdAt", &VariationLocationDetailDbEntity::createdAt, &VariationLocationDetailsTableCompanion::createdAt).withDefault(QStringLiteral("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)")),
        column("updated_at", "updatedAt", &VariationLocationDetailDbEntity::updatedAt, &VariationLocationDetailsTableCompanion::updatedAt)
    }};

// local_id is what variations and stock rows refer to, so it must stay the same when a product
// later gets its server_id. Until then server_id is NULL, which SQLite's UNIQUE allows in many
// rows; a filled sku, by contrast, can belong to one product only. The sync defaults describe a
// product made here: a row inserted without those columns gets is_synced 0 and needs_sync 1 and so
// lands in product_unsent_idx. Code that stores a product from the server has to set needs_sync
// itself. The defaults are SQL text, hence "0" and "1" in quotes.
const Table<ProductDbEntity, ProductsTableCompanion> productsTable{
    QStringLiteral("products_table"),
    {
        column("local_id", "localId", &ProductDbEntity::localId, &ProductsTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &ProductDbEntity::serverId, &ProductsTableCompanion::serverId, kUnique),
        column("name", "name", &ProductDbEntity::name, &ProductsTableCompanion::name),
        column("sku", "sku", &ProductDbEntity::sku, &ProductsTableCompanion::sku, kUnique),
        column("type", "type", &ProductDbEntity::type, &ProductsTableCompanion::type),
        column("image_url", "imageUrl", &ProductDbEntity::imageUrl, &ProductsTableCompanion::imageUrl),
        column("price_inc_tax", "priceIncTax", &ProductDbEntity::priceIncTax, &ProductsTableCompanion::priceIncTax),
        column("price_exc_tax", "priceExcTax", &ProductDbEntity::priceExcTax, &ProductsTableCompanion::priceExcTax),
        column("enable_stock", "enableStock", &ProductDbEntity::enableStock, &ProductsTableCompanion::enableStock),
        column("business_id", "businessId", &ProductDbEntity::businessId, &ProductsTableCompanion::businessId),
        column("unit_id", "unitId", &ProductDbEntity::unitId, &ProductsTableCompanion::unitId),
        column("brand_id", "brandId", &ProductDbEntity::brandId, &ProductsTableCompanion::brandId),
        column("category_id", "categoryId", &ProductDbEntity::categoryId, &ProductsTableCompanion::categoryId),
        column("sub_category_id", "subCategoryId", &ProductDbEntity::subCategoryId, &ProductsTableCompanion::subCategoryId),
        column("tax_id", "taxId", &ProductDbEntity::taxId, &ProductsTableCompanion::taxId),
        column("tax_type", "taxType", &ProductDbEntity::taxType, &ProductsTableCompanion::taxType),
        column("alert_quantity", "alertQuantity", &ProductDbEntity::alertQuantity, &ProductsTableCompanion::alertQuantity),
        column("barcode_type", "barcodeType", &ProductDbEntity::barcodeType, &ProductsTableCompanion::barcodeType),
        column("expiry_period", "expiryPeriod", &ProductDbEntity::expiryPeriod, &ProductsTableCompanion::expiryPeriod),
        column("expiry_period_type", "expiryPeriodType", &ProductDbEntity::expiryPeriodType, &ProductsTableCompanion::expiryPeriodType),
        column("enable_serial_number", "enableSerialNumber", &ProductDbEntity::enableSerialNumber, &ProductsTableCompanion::enableSerialNumber).withDefault(QStringLiteral("0")),
        column("weight", "weight", &ProductDbEntity::weight, &ProductsTableCompanion::weight),
        column("product_custom_field1", "productCustomField1", &ProductDbEntity::productCustomField1, &ProductsTableCompanion::productCustomField1),
        column("product_custom_field2", "productCustomField2", &ProductDbEntity::productCustomField2, &ProductsTableCompanion::productCustomField2),
        column("product_custom_field3", "productCustomField3", &ProductDbEntity::productCustomField3, &ProductsTableCompanion::productCustomField3),
        column("product_custom_field4", "productCustomField4", &ProductDbEntity::productCustomField4, &ProductsTableCompanion::productCustomField4),
        column("image", "image", &ProductDbEntity::image, &ProductsTableCompanion::image),
        column("product_description", "productDescription", &ProductDbEntity::productDescription, &ProductsTableCompanion::productDescription),
        column("created_by", "createdBy", &ProductDbEntity::createdBy, &ProductsTableCompanion::createdBy),
        column("warranty_id", "warrantyId", &ProductDbEntity::warrantyId, &ProductsTableCompanion::warrantyId),
        column("is_inactive", "isInactive", &ProductDbEntity::isInactive, &ProductsTableCompanion::isInactive),
        column("not_for_selling", "notForSelling", &ProductDbEntity::notForSelling, &ProductsTableCompanion::notForSelling),
        column("woocommerce_disable_sync", "woocommerceDisableSync", &ProductDbEntity::woocommerceDisableSync, &ProductsTableCompanion::woocommerceDisableSync).withDefault(QStringLiteral("0")),
        column("is_synced", "isSynced", &ProductDbEntity::isSynced, &ProductsTableCompanion::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &ProductDbEntity::needsSync, &ProductsTableCompanion::needsSync).withDefault(QStringLiteral("1")),
        column("is_deleted_locally", "isDeletedLocally", &ProductDbEntity::isDeletedLocally, &ProductsTableCompanion::isDeletedLocally).withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &ProductDbEntity::lastModifiedOffline, &ProductsTableCompanion::lastModifiedOffline),
        column("sub_unit_ids", "subUnitIds", &ProductDbEntity::subUnitIds, &ProductsTableCompanion::subUnitIds)
    }};

// Like variationsFts, this maps searchable text without any product id. The description is the one
// field that is optional in the row type.
const Table<ProductsFt, ProductsFtsCompanion> productsFts{
    QStringLiteral("products_fts"),
    {
        column("name", "name", &ProductsFt::name, &ProductsFtsCompanion::name),
        column("sku", "sku", &ProductsFt::sku, &ProductsFtsCompanion::sku),
        column("product_description", "productDescription", &ProductsFt::productDescription, &ProductsFtsCompanion::productDescription)
    }};

// The column product_id holds the product's server id, as the member's name productServerId tells,
// so it must be joined to products_table.server_id and not to local_id. It has no reference, and
// SQLite therefore accepts a link whose product is not stored yet. The options treat product and
// location as one pair.
const Table<ProductLocationDbEntity, ProductLocationsTableCompanion> productLocationsTable{
    QStringLiteral("product_locations"),
    {
        column("id", "id", &ProductLocationDbEntity::id, &ProductLocationsTableCompanion::id, kPrimaryKeyAuto),
        column("product_id", "productServerId", &ProductLocationDbEntity::productServerId, &ProductLocationsTableCompanion::productServerId),
        column("location_id", "locationId", &ProductLocationDbEntity::locationId, &ProductLocationsTableCompanion::locationId)
    }, TableOptions{{}, {QStringList{QStringLiteral("product_id"), QStringLiteral("location_id")}}}};

namespace {

// Runs on two paths: when a file is created, and on opening an older file that had no template
// tables. The log lines say onCreate in both cases. Both template tables must exist before it is
// called.
void seedVariationTemplates(Connection& c)
{
    logger().info(QStringLiteral("[Database] onCreate: Seeding default variation templates..."));
    VariationTemplateDao::seedDefaultTemplatesIn(c);
    logger().info(QStringLiteral("[Database] onCreate: Default templates seeded successfully."));
}

// Files written before a download adopted the stock row made here can hold
// two rows for one variation at one location (one without a server id, one
// with): the one with the server's id stays, the others go.
void mergeDoubleStockRows(Connection& c)
{
    // Each row's variation by its local id, whichever of its ids the row holds.
    c.execute(QStringLiteral("DROP TABLE IF EXISTS temp.stock_row_keys"));
    // Takes a snapshot with one line per stock row, so that the DELETE and the UPDATE below judge
    // by the same keys. The LEFT JOIN keeps rows whose variation is not found (variation stays
    // NULL), and it cannot double a row because variations.server_id is unique. A
    // variation_server_id of 0 is kept out of the join, as it names no variation. listed is 1 for
    // a row with a server id and 0 for one without.
    c.execute(QStringLiteral(
        "CREATE TEMP TABLE stock_row_keys AS SELECT s.local_id AS id, COALESCE(s.variation_local_id, v.local_id) AS "
        "variation, s.location_id AS location, (s.server_id IS NOT NULL) AS listed FROM "
        "variation_location_details_table s LEFT JOIN variations v ON v.server_id = s.variation_server_id AND "
        "s.variation_server_id <> 0"));
    // A row goes when another row for the same variation and location ranks higher: first by
    // listed, then by the larger id. No two rows rank equal, so exactly one of each group stays.
    // With ids 5 (no server id), 9 and 12 (both with one), 5 loses to 9, 9 loses to 12, and 12
    // stays. Quantities are not added up; a removed row's qty_available goes with it. Rows with an
    // unknown variation or a NULL location match nothing and are kept.
    const int removed = c.execute(QStringLiteral(
        "DELETE FROM variation_location_details_table WHERE local_id IN (SELECT k.id FROM stock_row_keys k WHERE "
        "k.variation IS NOT NULL AND EXISTS (SELECT 1 FROM stock_row_keys o WHERE o.variation = k.variation AND "
        "o.location = k.location AND o.id <> k.id AND (o.listed > k.listed OR (o.listed = k.listed AND o.id > k.id))))"));
    // The rows that stay know their variation's local id.
    c.execute(QStringLiteral(
        "UPDATE variation_location_details_table SET variation_local_id = (SELECT k.variation FROM stock_row_keys k "
        "WHERE k.id = variation_location_details_table.local_id) WHERE variation_local_id IS NULL"));
    // Dropped only now because the UPDATE still reads it; a temp table would otherwise last as
    // long as the connection.
    c.execute(QStringLiteral("DROP TABLE temp.stock_row_keys"));
    if (removed > 0)
        logger().info(QStringLiteral("[Database] Removed %1 doubled stock rows.").arg(removed));
}

} // namespace

// Registers everything the products need with the schema: tables and indexes, upgrade steps for
// older files, seeds for new ones, work repeated on every open, and what a reset clears. The
// functions passed here are only handed over at this point and run later with the connection they
// are given.
POS_SCHEMA(feature_products)
{
    // products_table comes first because variations refer to it, and the stock rows refer to both.
    parts.table(1, productsTable);
    parts.table(2, variationsTable);
    parts.table(3, variationLocationDetailsTable);
    parts.table(14, productsFts);
    parts.table(27, variationsFts);
    parts.table(34, variationTemplatesTable);
    parts.table(35, variationTemplateValuesTable);
    parts.table(38, productLocationsTable);

    // Compares names byte by byte, so it serves exact matches but not the list's case-blind order,
    // which has its own index below.
    parts.index(10, QStringLiteral("product_name_idx"), QStringLiteral("CREATE INDEX product_name_idx ON products_table (name)"));
    parts.index(20, QStringLiteral("product_sku_idx"), QStringLiteral("CREATE INDEX product_sku_idx ON products_table (sku)"));
    // sub_sku is not unique, unlike a product's sku, so a lookup by it can find several
    // variations.
    parts.index(30, QStringLiteral("variation_sub_sku_idx"),
                QStringLiteral("CREATE INDEX variation_sub_sku_idx ON variations (sub_sku)"));
    // Finds a product's variations without reading the whole table. SQLite also looks for them by
    // this column when a product is deleted with foreign keys enforced.
    parts.index(40, QStringLiteral("variation_product_local_idx"),
                QStringLiteral("CREATE INDEX variation_product_local_idx ON variations (product_local_id)"));
    parts.index(140, QStringLiteral("variation_template_name_idx"), kVariationTemplateNameIndexSql);
    // The product list's orders: "newest" (products not on the server yet
    // first, then by server id) and the name as the list sorts it.
    parts.index(41, QStringLiteral("product_newest_idx"),
                QStringLiteral("CREATE INDEX product_newest_idx ON products_table ((server_id IS NULL), server_id, local_id)"));
    // SQLite can use an index for sorting only when the collation matches, so a query has to order
    // by name COLLATE NOCASE to gain from it. Byte order puts "Zinc" before "apple"; NOCASE puts
    // "apple" first, though it folds ASCII letters only. local_id settles equal names, which keeps
    // the order fixed from one page to the next.
    parts.index(42, QStringLiteral("product_name_nocase_idx"),
                QStringLiteral("CREATE INDEX product_name_nocase_idx ON products_table (name COLLATE NOCASE, local_id)"));
    // The products whose local changes are unsent, read at every page a download stores.
    parts.index(43, QStringLiteral("product_unsent_idx"),
                QStringLiteral("CREATE INDEX product_unsent_idx ON products_table (local_id) WHERE needs_sync = 1 OR "
                               "is_deleted_locally = 1"));

    // mergeDoubleStockRows reads and fills this column, so it has to be in the table before that
    // step runs.
    parts.addColumnStep(25, 3, variationLocationDetailsTable, QStringLiteral("variation_local_id"));
    parts.addColumnStep(29, 1, productsTable, QStringLiteral("sub_unit_ids"));
    // Running it again on a merged table does no harm: each variation and location then has one
    // row left, and nothing outranks it.
    parts.step(30, 1, QStringLiteral("merge doubled stock rows"), &mergeDoubleStockRows);

    // Covers new files only; older ones get the same templates from the open step for the template
    // tables below.
    parts.onCreate(10, QStringLiteral("default variation templates"), &seedVariationTemplates);

    // The stock table's index by product and location.
    parts.onOpenSql(10, QStringLiteral("CREATE INDEX IF NOT EXISTS vld_product_location_idx ON variation_location_details_table "
                                       "(product_local_id, location_id, qty_available)"));
    // The stock moved by records still to be sent.
    parts.onOpen(25, QStringLiteral("pending stock moves"), [](Connection& c) {
        // These statements run on every open, so each has to cope with a file that already holds
        // what it creates.
        for (const QString& sql : pending_stock::tableStatements())
            c.executeScript(sql);
    });
    // The word search's trigram index and the variations' later column.
    parts.onOpen(30, QStringLiteral("product search index"), &ensureProductSearchIndex);
    // May follow the search index, because the docs are built from a variation's name and sub_sku
    // and do not use product_variation_name.
    parts.onOpen(40, QStringLiteral("variations.product_variation_name"), &ensureVariationColumns);
    // Files made before the variation templates existed get the tables and the
    // default templates once; the index follows with the missing named indexes.
    parts.onOpen(330, QStringLiteral("variation template tables"), [](Connection& c) {
        // The table's presence marks the work as done. A new file already has it, and an older one
        // has it from the second open on, so default templates the user has deleted do not come
        // back.
        if (c.tableExists(variationTemplatesTable.name()))
            return;
        // The templates come before the values that refer to them, and the seeding comes last
        // because it fills these tables.
        c.executeScript(variationTemplatesTable.createSql());
        c.executeScript(variationTemplateValuesTable.createSql());
        seedVariationTemplates(c);
    });

    // The sale lines stay: lines of sales not yet sent must survive (the
    // sales' own reset removes the lines of the sales it removes).
    parts.clearOnReset(ResetPhase::BeforeSales, 30, variationLocationDetailsTable.name());
    // Given by name and with a condition: unlike the tables around it, only the moves that
    // pending_stock::resetCondition() selects are cleared.
    parts.clearOnReset(ResetPhase::BeforeSales, 35, QStringLiteral("pending_stock_moves"), pending_stock::resetCondition());
    // Variations follow the stock rows, which refer to them by variation_local_id; with foreign
    // keys enforced, clearing them first would be refused while such rows remain.
    parts.clearOnReset(ResetPhase::BeforeSales, 40, variationsTable.name());
    // Products go last of the four, since both variations and stock rows point at
    // products_table.local_id. A new table that refers to products and is cleared on reset belongs
    // before this line.
    parts.clearOnReset(ResetPhase::BeforeSales, 50, productsTable.name());
}
