#include "features/units/database/units_table.h"

#include "core/database/row_json.h"

#include <QHashFunctions>

QJsonObject UnitDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},
            {QStringLiteral("serverId"), row_json::value(serverId)},
            {QStringLiteral("businessId"), row_json::value(businessId)},
            {QStringLiteral("actualName"), actualName},
            {QStringLiteral("shortName"), shortName},
            {QStringLiteral("allowDecimal"), allowDecimal},
            {QStringLiteral("baseUnitId"), row_json::value(baseUnitId)},
            {QStringLiteral("baseUnitMultiplier"), row_json::value(baseUnitMultiplier)},
            {QStringLiteral("createdBy"), row_json::value(createdBy)},
            {QStringLiteral("deletedAt"), row_json::value(deletedAt)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString UnitDbEntity::toString() const
{
    return QStringLiteral("UnitDbEntity(localId: %1, serverId: %2, businessId: %3, actualName: %4, shortName: %5, "
                          "allowDecimal: %6, baseUnitId: %7, baseUnitMultiplier: %8, createdBy: %9, ")
               .arg(row_json::text(localId), row_json::text(serverId), row_json::text(businessId), row_json::text(actualName), row_json::text(shortName), row_json::text(allowDecimal), row_json::text(baseUnitId),
                    row_json::text(baseUnitMultiplier), row_json::text(createdBy))
           + QStringLiteral("deletedAt: %1, needsSync: %2, isDeletedLocally: %3)")
                 .arg(row_json::text(deletedAt), row_json::text(needsSync), row_json::text(isDeletedLocally));
}

size_t qHash(const UnitDbEntity& r, size_t seed)
{
    return qHashMulti(seed, r.localId, row_json::text(r.serverId), row_json::text(r.businessId), r.actualName, r.shortName, r.allowDecimal,
                      row_json::text(r.baseUnitId), row_json::text(r.baseUnitMultiplier), row_json::text(r.createdBy),
                      r.deletedAt ? r.deletedAt->toSecsSinceEpoch() : -1, r.needsSync, r.isDeletedLocally);
}

UnitsTableCompanion UnitsTableCompanion::insert(QString actualName, QString shortName, bool allowDecimal,
                                                Value<std::optional<qint64>> businessId,
                                                Value<std::optional<qint64>> baseUnitId,
                                                Value<std::optional<double>> baseUnitMultiplier,
                                                Value<std::optional<qint64>> createdBy)
{
    UnitsTableCompanion c;
    c.actualName = std::move(actualName);
    c.shortName = std::move(shortName);
    c.allowDecimal = allowDecimal;
    c.businessId = std::move(businessId);
    c.baseUnitId = std::move(baseUnitId);
    c.baseUnitMultiplier = std::move(baseUnitMultiplier);
    c.createdBy = std::move(createdBy);
    c.needsSync = true;
    return c;
}

QString UnitsTableCompanion::toString() const
{
    return QStringLiteral("UnitsTableCompanion(localId: %1, serverId: %2, businessId: %3, actualName: %4, shortName: %5, "
                          "allowDecimal: %6, baseUnitId: %7, baseUnitMultiplier: %8, createdBy: %9, ")
               .arg(row_json::text(localId), row_json::text(serverId), row_json::text(businessId), row_json::text(actualName), row_json::text(shortName), row_json::text(allowDecimal), row_json::text(baseUnitId),
                    row_json::text(baseUnitMultiplier), row_json::text(createdBy))
           + QStringLiteral("deletedAt: %1, needsSync: %2, isDeletedLocally: %3)")
                 .arg(row_json::text(deletedAt), row_json::text(needsSync), row_json::text(isDeletedLocally));
}
