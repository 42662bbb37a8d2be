#include "features/units/models/unit.h"

#include "core/entity/nested_records.h"

// The base unit nested in JSON (an object, or null) and compared by value.
ENTITY_NESTED_MODEL_JSON(Unit, UNIT_FIELDS, entity_fields::JsonWrite::allKeys)
