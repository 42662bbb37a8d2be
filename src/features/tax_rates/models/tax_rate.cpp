#include "features/tax_rates/models/tax_rate.h"

#include <QHashFunctions>

ENTITY_MODEL_JSON(TaxRate, TAX_RATE_FIELDS, entity_fields::JsonWrite::allKeys)

size_t qHash(const TaxRate& t, size_t seed)
{
    return qHashMulti(seed, t.id, t.businessId.value_or(-1), t.businessId.has_value(), t.name, t.amount, t.isTaxGroup,
                      t.forTaxGroup, t.createdBy.value_or(-1), t.createdBy.has_value(), t.deletedAt.value_or(QString()),
                      t.createdAt.value_or(QString()), t.updatedAt.value_or(QString()));
}
