#include "features/units/models/unit.h"

#include "core/json/json_fields.h"

#include <QHashFunctions>
#include <QJsonDocument>

void readJsonField(const QJsonObject& o, const QString& key, std::shared_ptr<const Unit>& base)
{
    const std::optional<QJsonObject> nested = jsonfields::optionalObject(o, key);
    base = nested ? std::make_shared<const Unit>(Unit::fromJson(*nested)) : nullptr;
}

QJsonValue jsonFieldValue(const std::shared_ptr<const Unit>& base)
{
    return base ? QJsonValue(base->toJson()) : QJsonValue(QJsonValue::Null);
}

ENTITY_MODEL_JSON(Unit, UNIT_FIELDS, entity_fields::JsonWrite::allKeys)

// Every member is in the JSON form, the base unit by value.
bool Unit::operator==(const Unit& o) const { return toJson() == o.toJson(); }

size_t qHash(const Unit& u, size_t seed)
{
    return qHash(QJsonDocument(u.toJson()).toJson(QJsonDocument::Compact), seed);
}
