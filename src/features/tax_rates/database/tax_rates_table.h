#pragma once

#include "core/entity/entity_table.h"
#include "features/tax_rates/models/tax_rate.h"

// One cached tax rate. The table is a plain copy of the server's list: no
// row is made or changed here, every refresh replaces the whole content.
ENTITY_CACHE_ROW_TYPES(TaxRateDbEntity, TaxRatesTableCompanion, TAX_RATE_FIELDS)

ENTITY_TABLE_DECLARATION(taxRatesTable, TaxRateDbEntity, TaxRatesTableCompanion)

extern const QString kTaxRateServerIdIndexSql;
