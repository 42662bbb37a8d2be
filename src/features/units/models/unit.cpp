#include "features/units/models/unit.h"

#include "core/json/json_fields.h"

#include <QHashFunctions>
#include <QJsonDocument>

using namespace jsonfields;

Unit Unit::fromJson(const QJsonObject& o)
{
    Unit u;
    u.localId = optionalInt(o, QStringLiteral("localId"));
    u.id = optionalInt(o, QStringLiteral("id"));
    u.businessId = optionalInt(o, QStringLiteral("businessId"));
    u.actualName = optionalString(o, QStringLiteral("actualName"));
    u.shortName = optionalString(o, QStringLiteral("shortName"));
    u.allowDecimal = optionalBool(o, QStringLiteral("allowDecimal"));
    u.baseUnitId = optionalInt(o, QStringLiteral("baseUnitId"));
    u.baseUnitMultiplier = optionalDouble(o, QStringLiteral("baseUnitMultiplier"));
    u.createdBy = optionalInt(o, QStringLiteral("createdBy"));
    u.deletedAt = optionalString(o, QStringLiteral("deletedAt"));
    u.createdAt = optionalString(o, QStringLiteral("createdAt"));
    u.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    if (const auto base = optionalObject(o, QStringLiteral("baseUnit")))
        u.baseUnit = std::make_shared<const Unit>(fromJson(*base));
    u.needsSync = boolOr(o, QStringLiteral("needsSync"), false);
    u.isDeletedLocally = boolOr(o, QStringLiteral("isDeletedLocally"), false);
    return u;
}

QJsonObject Unit::toJson() const
{
    return {{QStringLiteral("localId"), orNull(localId)},
            {QStringLiteral("id"), orNull(id)},
            {QStringLiteral("businessId"), orNull(businessId)},
            {QStringLiteral("actualName"), orNull(actualName)},
            {QStringLiteral("shortName"), orNull(shortName)},
            {QStringLiteral("allowDecimal"), orNull(allowDecimal)},
            {QStringLiteral("baseUnitId"), orNull(baseUnitId)},
            {QStringLiteral("baseUnitMultiplier"), orNull(baseUnitMultiplier)},
            {QStringLiteral("createdBy"), orNull(createdBy)},
            {QStringLiteral("deletedAt"), orNull(deletedAt)},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)},
            {QStringLiteral("baseUnit"), baseUnit ? QJsonValue(baseUnit->toJson()) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString Unit::toString() const
{
    const QString flag = allowDecimal ? text(*allowDecimal) : QStringLiteral("null");
    return QStringLiteral("Unit(localId: %1, id: %2, businessId: %3, actualName: %4, shortName: %5, allowDecimal: %6, "
                          "baseUnitId: %7, baseUnitMultiplier: %8, createdBy: %9, ")
               .arg(text(localId), text(id), text(businessId), text(actualName), text(shortName), flag,
                    text(baseUnitId), text(baseUnitMultiplier), text(createdBy))
           + QStringLiteral("deletedAt: %1, createdAt: %2, updatedAt: %3, baseUnit: %4, needsSync: %5, "
                            "isDeletedLocally: %6)")
                 .arg(text(deletedAt), text(createdAt), text(updatedAt),
                      baseUnit ? baseUnit->toString() : QStringLiteral("null"), text(needsSync), text(isDeletedLocally));
}

bool Unit::operator==(const Unit& o) const
{
    const bool sameBase = baseUnit == o.baseUnit || (baseUnit && o.baseUnit && *baseUnit == *o.baseUnit);
    return localId == o.localId && id == o.id && businessId == o.businessId && actualName == o.actualName
           && shortName == o.shortName && allowDecimal == o.allowDecimal && baseUnitId == o.baseUnitId
           && baseUnitMultiplier == o.baseUnitMultiplier && createdBy == o.createdBy && deletedAt == o.deletedAt
           && createdAt == o.createdAt && updatedAt == o.updatedAt && sameBase && needsSync == o.needsSync
           && isDeletedLocally == o.isDeletedLocally;
}

size_t qHash(const Unit& u, size_t seed)
{
    return qHash(QJsonDocument(u.toJson()).toJson(QJsonDocument::Compact), seed);
}

