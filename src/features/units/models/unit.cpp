#include "features/units/models/unit.h"

#include "core/entity/nested_records.h"

// The base unit nested in JSON: an object, or null.
using entity_fields::nested::jsonFieldValue;
using entity_fields::nested::readJsonField;

ENTITY_MODEL_JSON(Unit, UNIT_FIELDS, entity_fields::JsonWrite::allKeys)

// Every member is in the JSON form, the base unit by value.
ENTITY_MODEL_SAME_BY_JSON(Unit)
