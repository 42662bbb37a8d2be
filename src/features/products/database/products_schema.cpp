// What the products bring to the local database: the catalogue, its stock
// and word search, the variation templates and their seeds.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "core/logging/logger.h"
#include "features/products/database/product_locations_table.h"
#include "features/products/database/product_search_index.h"
#include "features/products/database/products_fts_table.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variation_template_dao.h"
#include "features/products/database/variation_templates_table.h"
#include "features/products/database/variations_fts_table.h"
#include "features/products/database/variations_table.h"

namespace {

void seedVariationTemplates(Connection& c)
{
    logger().info(QStringLiteral("[Database] onCreate: Seeding default variation templates..."));
    VariationTemplateDao::seedDefaultTemplatesIn(c);
    logger().info(QStringLiteral("[Database] onCreate: Default templates seeded successfully."));
}

} // namespace

POS_SCHEMA(feature_products)
{
    parts.table(1, productsTable);
    parts.table(2, variationsTable);
    parts.table(3, variationLocationDetailsTable);
    parts.table(14, productsFts);
    parts.table(27, variationsFts);
    parts.table(34, variationTemplatesTable);
    parts.table(35, variationTemplateValuesTable);
    parts.table(38, productLocationsTable);

    parts.index(10, QStringLiteral("product_name_idx"), QStringLiteral("CREATE INDEX product_name_idx ON products_table (name)"));
    parts.index(20, QStringLiteral("product_sku_idx"), QStringLiteral("CREATE INDEX product_sku_idx ON products_table (sku)"));
    parts.index(30, QStringLiteral("variation_sub_sku_idx"),
                QStringLiteral("CREATE INDEX variation_sub_sku_idx ON variations (sub_sku)"));
    parts.index(40, QStringLiteral("variation_product_local_idx"),
                QStringLiteral("CREATE INDEX variation_product_local_idx ON variations (product_local_id)"));
    parts.index(140, QStringLiteral("variation_template_name_idx"), kVariationTemplateNameIndexSql);

    parts.addColumnStep(25, 3, variationLocationDetailsTable, QStringLiteral("variation_local_id"));
    parts.addColumnStep(29, 1, productsTable, QStringLiteral("sub_unit_ids"));

    parts.onCreate(10, QStringLiteral("default variation templates"), &seedVariationTemplates);

    // The stock table's index by product and location.
    parts.onOpenSql(10, QStringLiteral("CREATE INDEX IF NOT EXISTS vld_product_location_idx ON variation_location_details_table "
                                       "(product_local_id, location_id, qty_available)"));
    // The word search's trigram index and the variations' later column.
    parts.onOpen(30, QStringLiteral("product search index"), &ensureProductSearchIndex);
    parts.onOpen(40, QStringLiteral("variations.product_variation_name"), &ensureVariationColumns);
    // Files made before the variation templates existed get the tables and the
    // default templates once; the index follows with the missing named indexes.
    parts.onOpen(330, QStringLiteral("variation template tables"), [](Connection& c) {
        if (c.tableExists(variationTemplatesTable.name()))
            return;
        c.executeScript(variationTemplatesTable.createSql());
        c.executeScript(variationTemplateValuesTable.createSql());
        seedVariationTemplates(c);
    });

    // The sale lines stay: lines of sales not yet sent must survive (the
    // sales' own reset removes the lines of the sales it removes).
    parts.clearOnReset(ResetPhase::BeforeSales, 30, variationLocationDetailsTable.name());
    parts.clearOnReset(ResetPhase::BeforeSales, 40, variationsTable.name());
    parts.clearOnReset(ResetPhase::BeforeSales, 50, productsTable.name());
}
