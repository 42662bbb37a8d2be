#include "features/tax_rates/models/tax_rate.h"

ENTITY_MODEL_JSON(TaxRate, TAX_RATE_FIELDS, entity_fields::JsonWrite::allKeys)
ENTITY_MODEL_HASH(TaxRate, TAX_RATE_FIELDS)
