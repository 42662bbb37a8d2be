#include "features/units/models/unit.h"

#include "core/entity/nested_records.h"

#include <QHashFunctions>
#include <QJsonDocument>

// The base unit nested in JSON: an object, or null.
using entity_fields::nested::jsonFieldValue;
using entity_fields::nested::readJsonField;

ENTITY_MODEL_JSON(Unit, UNIT_FIELDS, entity_fields::JsonWrite::allKeys)

// Every member is in the JSON form, the base unit by value.
bool Unit::operator==(const Unit& o) const { return toJson() == o.toJson(); }

size_t qHash(const Unit& u, size_t seed)
{
    return qHash(QJsonDocument(u.toJson()).toJson(QJsonDocument::Compact), seed);
}
