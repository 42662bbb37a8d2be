#include "features/brands/database/brands_table.h"

#include "core/database/row_json.h"

#include <QHashFunctions>

QJsonObject BrandDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},
            {QStringLiteral("serverId"), row_json::value(serverId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), row_json::value(description)},
            {QStringLiteral("businessId"), row_json::value(businessId)},
            {QStringLiteral("createdBy"), row_json::value(createdBy)},
            {QStringLiteral("useForRepair"), row_json::value(useForRepair)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString BrandDbEntity::toString() const
{
    return QStringLiteral("BrandDbEntity(localId: %1, serverId: %2, name: %3, description: %4, businessId: %5, "
                          "createdBy: %6, useForRepair: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(row_json::text(localId), row_json::text(serverId), row_json::text(name), row_json::text(description), row_json::text(businessId), row_json::text(createdBy), row_json::text(useForRepair),
             row_json::text(needsSync), row_json::text(isDeletedLocally));
}

size_t qHash(const BrandDbEntity& r, size_t seed)
{
    return qHashMulti(seed, r.localId, row_json::text(r.serverId), r.name, row_json::text(r.description), row_json::text(r.businessId), row_json::text(r.createdBy),
                      row_json::text(r.useForRepair), r.needsSync, r.isDeletedLocally);
}

BrandsTableCompanion BrandsTableCompanion::insert(QString name, Value<std::optional<QString>> description,
                                                  Value<std::optional<bool>> useForRepair)
{
    BrandsTableCompanion c;
    c.name = std::move(name);
    c.description = std::move(description);
    c.useForRepair = std::move(useForRepair);
    c.needsSync = true;
    return c;
}

QString BrandsTableCompanion::toString() const
{
    return QStringLiteral("BrandsTableCompanion(localId: %1, serverId: %2, name: %3, description: %4, businessId: %5, "
                          "createdBy: %6, useForRepair: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(row_json::text(localId), row_json::text(serverId), row_json::text(name), row_json::text(description), row_json::text(businessId), row_json::text(createdBy), row_json::text(useForRepair),
             row_json::text(needsSync), row_json::text(isDeletedLocally));
}
