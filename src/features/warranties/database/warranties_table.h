#pragma once

#include "core/database/table.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One warranty: downloaded, or made or changed here and not yet sent.
// duration_type holds a DurationType name ("days", "months" or "years").
struct WarrantyDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    QString name{};
    std::optional<QString> description;
    qint64 duration{};
    QString durationType{};
    std::optional<qint64> businessId;
    bool needsSync{};
    bool isDeletedLocally{};

    bool operator==(const WarrantyDbEntity&) const = default;
};

struct WarrantiesTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<QString> name;
    Value<std::optional<QString>> description;
    Value<qint64> duration;
    Value<QString> durationType;
    Value<std::optional<qint64>> businessId;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;

    // A warranty made here: needs sync, no server id yet.
    static WarrantiesTableCompanion insert(QString name, qint64 duration, QString durationType,
                                           Value<std::optional<QString>> description = {});

    bool operator==(const WarrantiesTableCompanion&) const = default;
};

inline const Table<WarrantyDbEntity, WarrantiesTableCompanion> warrantiesTable{
    QStringLiteral("warranties_table"),
    {
        column("local_id", "localId", &WarrantyDbEntity::localId, &WarrantiesTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &WarrantyDbEntity::serverId, &WarrantiesTableCompanion::serverId, kUnique),
        column("name", "name", &WarrantyDbEntity::name, &WarrantiesTableCompanion::name),
        column("description", "description", &WarrantyDbEntity::description, &WarrantiesTableCompanion::description),
        column("duration", "duration", &WarrantyDbEntity::duration, &WarrantiesTableCompanion::duration),
        column("duration_type", "durationType", &WarrantyDbEntity::durationType, &WarrantiesTableCompanion::durationType),
        column("business_id", "businessId", &WarrantyDbEntity::businessId, &WarrantiesTableCompanion::businessId),
        column("needs_sync", "needsSync", &WarrantyDbEntity::needsSync, &WarrantiesTableCompanion::needsSync)
            .withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &WarrantyDbEntity::isDeletedLocally, &WarrantiesTableCompanion::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
    }};

inline const QString kWarrantyServerIdIndexSql =
    QStringLiteral("CREATE UNIQUE INDEX warranty_server_id_idx ON warranties_table (server_id)");
