/*
 * Generates the brand's JSON conversion and hash from its field list.
 */
#include "features/brands/models/brand.h"

ENTITY_MODEL_JSON(Brand, BRAND_FIELDS, entity_fields::JsonWrite::allKeys)
ENTITY_MODEL_HASH(Brand, BRAND_FIELDS)
