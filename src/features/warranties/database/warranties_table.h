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
    QJsonObject toJson() const;
    QString toString() const;
};

size_t qHash(const WarrantyDbEntity& row, size_t seed = 0);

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
    QString toString() const;
};

inline const Table<WarrantyDbEntity, WarrantiesTableCompanion> warrantiesTable{
    QStringLiteral("warranties_table"),
    {
        column("local_id", &WarrantyDbEntity::localId, &WarrantiesTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", &WarrantyDbEntity::serverId, &WarrantiesTableCompanion::serverId, kUnique),
        column("name", &WarrantyDbEntity::name, &WarrantiesTableCompanion::name),
        column("description", &WarrantyDbEntity::description, &WarrantiesTableCompanion::description),
        column("duration", &WarrantyDbEntity::duration, &WarrantiesTableCompanion::duration),
        column("duration_type", &WarrantyDbEntity::durationType, &WarrantiesTableCompanion::durationType),
        column("business_id", &WarrantyDbEntity::businessId, &WarrantiesTableCompanion::businessId),
        column("needs_sync", &WarrantyDbEntity::needsSync, &WarrantiesTableCompanion::needsSync)
            .withDefault(QStringLiteral("0")),
        column("is_deleted_locally", &WarrantyDbEntity::isDeletedLocally, &WarrantiesTableCompanion::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
    }};

inline const QString kWarrantyServerIdIndexSql =
    QStringLiteral("CREATE UNIQUE INDEX warranty_server_id_idx ON warranties_table (server_id)");
