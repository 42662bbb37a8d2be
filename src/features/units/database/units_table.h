#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One unit of measure: downloaded, or made or changed here and not yet sent.
struct UnitDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    std::optional<qint64> businessId;
    QString actualName{};
    QString shortName{};
    bool allowDecimal{};
    std::optional<qint64> baseUnitId;
    std::optional<double> baseUnitMultiplier;
    std::optional<qint64> createdBy;
    std::optional<QDateTime> deletedAt;
    bool needsSync{};
    bool isDeletedLocally{};

    bool operator==(const UnitDbEntity&) const = default;
};

struct UnitsTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<std::optional<qint64>> businessId;
    Value<QString> actualName;
    Value<QString> shortName;
    Value<bool> allowDecimal;
    Value<std::optional<qint64>> baseUnitId;
    Value<std::optional<double>> baseUnitMultiplier;
    Value<std::optional<qint64>> createdBy;
    Value<std::optional<QDateTime>> deletedAt;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;

    // A unit made here: needs sync, no server id yet.
    static UnitsTableCompanion insert(QString actualName, QString shortName, bool allowDecimal,
                                      Value<std::optional<qint64>> businessId = {},
                                      Value<std::optional<qint64>> baseUnitId = {},
                                      Value<std::optional<double>> baseUnitMultiplier = {},
                                      Value<std::optional<qint64>> createdBy = {});

    bool operator==(const UnitsTableCompanion&) const = default;
};

inline const Table<UnitDbEntity, UnitsTableCompanion> unitsTable{
    QStringLiteral("units_table"),
    {
        column("local_id", "localId", &UnitDbEntity::localId, &UnitsTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &UnitDbEntity::serverId, &UnitsTableCompanion::serverId, kUnique),
        column("business_id", "businessId", &UnitDbEntity::businessId, &UnitsTableCompanion::businessId),
        column("actual_name", "actualName", &UnitDbEntity::actualName, &UnitsTableCompanion::actualName),
        column("short_name", "shortName", &UnitDbEntity::shortName, &UnitsTableCompanion::shortName),
        column("allow_decimal", "allowDecimal", &UnitDbEntity::allowDecimal, &UnitsTableCompanion::allowDecimal),
        column("base_unit_id", "baseUnitId", &UnitDbEntity::baseUnitId, &UnitsTableCompanion::baseUnitId),
        column("base_unit_multiplier", "baseUnitMultiplier", &UnitDbEntity::baseUnitMultiplier, &UnitsTableCompanion::baseUnitMultiplier),
        column("created_by", "createdBy", &UnitDbEntity::createdBy, &UnitsTableCompanion::createdBy),
        column("deleted_at", "deletedAt", &UnitDbEntity::deletedAt, &UnitsTableCompanion::deletedAt),
        column("needs_sync", "needsSync", &UnitDbEntity::needsSync, &UnitsTableCompanion::needsSync).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &UnitDbEntity::isDeletedLocally, &UnitsTableCompanion::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
    }};

inline const QString kUnitServerIdIndexSql =
    QStringLiteral("CREATE UNIQUE INDEX unit_server_id_idx ON units_table (server_id)");
