#pragma once

#include "core/entity/entity_table.h"
#include "features/brands/models/brand.h"

// One brand: downloaded, or made or changed here and not yet sent.
ENTITY_ROW_TYPES(BrandDbEntity, BrandsTableCompanion, BRAND_FIELDS)
ENTITY_TABLE_DECLARATION(brandsTable, BrandDbEntity, BrandsTableCompanion)
