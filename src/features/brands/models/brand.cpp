#include "features/brands/models/brand.h"

#include <QHashFunctions>

ENTITY_MODEL_JSON(Brand, BRAND_FIELDS, entity_fields::JsonWrite::allKeys)

size_t qHash(const Brand& b, size_t seed)
{
    // Dates by instant, as their equality compares them.
    using jsonfields::text;
    const auto ms = [](const std::optional<QDateTime>& d) { return d ? d->toMSecsSinceEpoch() : -1; };
    return qHashMulti(seed, text(b.localId), text(b.id), b.name, text(b.description), text(b.businessId),
                      text(b.createdBy), ms(b.createdAt), ms(b.updatedAt), b.needsSync, b.isDeletedLocally);
}
