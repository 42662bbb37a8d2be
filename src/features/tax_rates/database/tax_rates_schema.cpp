// What the tax rates bring to the local database.

#include "core/database/schema_parts.h"
#include "core/entity/entity_schema.h"
#include "features/tax_rates/database/tax_rates_table.h"

ENTITY_CACHE_TABLE(taxRatesTable, TaxRateDbEntity, TaxRatesTableCompanion, "tax_rates_table", TAX_RATE_FIELDS)

const QString kTaxRateServerIdIndexSql = entityServerIdIndexSql("taxrate_server_id_idx", taxRatesTable);

POS_SCHEMA(feature_tax_rates)
{
    // The reset clears every rate: the table is a copy of the server's list.
    entity_kit::addMasterDataTable(parts, taxRatesTable,
                                   {.place = 24, .indexOrder = 100, .index = "taxrate_server_id_idx", .openShare = 5, .resetOrder = 120,
                                    .resetCondition = QString()});
}
