#pragma once

#include "core/entity/entity_table.h"
#include "features/brands/models/brand.h"

// One brand: downloaded, or made or changed here and not yet sent.
ENTITY_ROW_TYPES(BrandDbEntity, BrandsTableCompanion, BRAND_FIELDS,
                 // A brand made here: needs sync, no server id yet.
                 static BrandsTableCompanion insert(QString name, Value<std::optional<QString>> description = {},
                                                    Value<std::optional<bool>> useForRepair = {}) {
                     BrandsTableCompanion c;
                     c.name = std::move(name);
                     c.description = std::move(description);
                     c.useForRepair = std::move(useForRepair);
                     c.needsSync = true;
                     return c;
                 })

ENTITY_TABLE_DECLARATION(brandsTable, BrandDbEntity, BrandsTableCompanion)

extern const QString kBrandServerIdIndexSql;
