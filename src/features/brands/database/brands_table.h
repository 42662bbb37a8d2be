#pragma once

#include "core/database/table.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One brand: downloaded, or made or changed here and not yet sent.
struct BrandDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    QString name{};
    std::optional<QString> description;
    std::optional<qint64> businessId;
    std::optional<qint64> createdBy;
    std::optional<bool> useForRepair;
    bool needsSync{};
    bool isDeletedLocally{};

    bool operator==(const BrandDbEntity&) const = default;
};

struct BrandsTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<QString> name;
    Value<std::optional<QString>> description;
    Value<std::optional<qint64>> businessId;
    Value<std::optional<qint64>> createdBy;
    Value<std::optional<bool>> useForRepair;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;

    // A brand made here: needs sync, no server id yet.
    static BrandsTableCompanion insert(QString name, Value<std::optional<QString>> description = {},
                                       Value<std::optional<bool>> useForRepair = {});

    bool operator==(const BrandsTableCompanion&) const = default;
};

inline const Table<BrandDbEntity, BrandsTableCompanion> brandsTable{
    QStringLiteral("brands_table"),
    {
        column("local_id", "localId", &BrandDbEntity::localId, &BrandsTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &BrandDbEntity::serverId, &BrandsTableCompanion::serverId, kUnique),
        column("name", "name", &BrandDbEntity::name, &BrandsTableCompanion::name),
        column("description", "description", &BrandDbEntity::description, &BrandsTableCompanion::description),
        column("business_id", "businessId", &BrandDbEntity::businessId, &BrandsTableCompanion::businessId),
        column("created_by", "createdBy", &BrandDbEntity::createdBy, &BrandsTableCompanion::createdBy),
        column("use_for_repair", "useForRepair", &BrandDbEntity::useForRepair, &BrandsTableCompanion::useForRepair),
        column("needs_sync", "needsSync", &BrandDbEntity::needsSync, &BrandsTableCompanion::needsSync).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &BrandDbEntity::isDeletedLocally, &BrandsTableCompanion::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
    }};

inline const QString kBrandServerIdIndexSql =
    QStringLiteral("CREATE UNIQUE INDEX brand_server_id_idx ON brands_table (server_id)");
