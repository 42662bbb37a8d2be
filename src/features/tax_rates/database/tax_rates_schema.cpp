// What the tax rates bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/tax_rates/database/tax_rates_table.h"

ENTITY_CACHE_TABLE(taxRatesTable, TaxRateDbEntity, TaxRatesTableCompanion, "tax_rates_table", TAX_RATE_FIELDS)

const QString kTaxRateServerIdIndexSql = entityServerIdIndexSql("taxrate_server_id_idx", taxRatesTable);

POS_SCHEMA(feature_tax_rates)
{
    parts.table(24, taxRatesTable);
    parts.index(100, QStringLiteral("taxrate_server_id_idx"), kTaxRateServerIdIndexSql);
    // Files written at this version before the master-data tables were
    // registered lack them; the other master-data tables share the hook, and
    // the unique index follows with the missing named indexes.
    parts.onOpen({260, 5}, QStringLiteral("master-data tables"), [](Connection& c) { c.executeScript(taxRatesTable.createSql()); });
    parts.clearOnReset(ResetPhase::AfterSales, 120, taxRatesTable.name());
}
