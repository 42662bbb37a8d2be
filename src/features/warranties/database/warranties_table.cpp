#include "features/warranties/database/warranties_table.h"

#include "core/database/row_json.h"

#include <QHashFunctions>

QJsonObject WarrantyDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},
            {QStringLiteral("serverId"), row_json::value(serverId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), row_json::value(description)},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("durationType"), durationType},
            {QStringLiteral("businessId"), row_json::value(businessId)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString WarrantyDbEntity::toString() const
{
    return QStringLiteral("WarrantyDbEntity(localId: %1, serverId: %2, name: %3, description: %4, duration: %5, "
                          "durationType: %6, businessId: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(row_json::text(localId), row_json::text(serverId), row_json::text(name), row_json::text(description), row_json::text(duration), row_json::text(durationType), row_json::text(businessId),
             row_json::text(needsSync), row_json::text(isDeletedLocally));
}

size_t qHash(const WarrantyDbEntity& r, size_t seed)
{
    return qHashMulti(seed, r.localId, row_json::text(r.serverId), r.name, row_json::text(r.description), r.duration, r.durationType,
                      row_json::text(r.businessId), r.needsSync, r.isDeletedLocally);
}

WarrantiesTableCompanion WarrantiesTableCompanion::insert(QString name, qint64 duration, QString durationType,
                                                          Value<std::optional<QString>> description)
{
    WarrantiesTableCompanion c;
    c.name = std::move(name);
    c.duration = duration;
    c.durationType = std::move(durationType);
    c.description = std::move(description);
    c.needsSync = true;
    return c;
}

QString WarrantiesTableCompanion::toString() const
{
    return QStringLiteral("WarrantiesTableCompanion(localId: %1, serverId: %2, name: %3, description: %4, duration: %5, "
                          "durationType: %6, businessId: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(row_json::text(localId), row_json::text(serverId), row_json::text(name), row_json::text(description), row_json::text(duration), row_json::text(durationType), row_json::text(businessId),
             row_json::text(needsSync), row_json::text(isDeletedLocally));
}
