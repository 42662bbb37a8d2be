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
    // Keys are the field names; deletedAt in milliseconds since the epoch.
    QJsonObject toJson() const;
    QString toString() const;
};

size_t qHash(const UnitDbEntity& row, size_t seed = 0);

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
    QString toString() const;
};

inline const Table<UnitDbEntity, UnitsTableCompanion> unitsTable{
    QStringLiteral("units_table"),
    {
        column("local_id", &UnitDbEntity::localId, &UnitsTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", &UnitDbEntity::serverId, &UnitsTableCompanion::serverId, kUnique),
        column("business_id", &UnitDbEntity::businessId, &UnitsTableCompanion::businessId),
        column("actual_name", &UnitDbEntity::actualName, &UnitsTableCompanion::actualName),
        column("short_name", &UnitDbEntity::shortName, &UnitsTableCompanion::shortName),
        column("allow_decimal", &UnitDbEntity::allowDecimal, &UnitsTableCompanion::allowDecimal),
        column("base_unit_id", &UnitDbEntity::baseUnitId, &UnitsTableCompanion::baseUnitId),
        column("base_unit_multiplier", &UnitDbEntity::baseUnitMultiplier, &UnitsTableCompanion::baseUnitMultiplier),
        column("created_by", &UnitDbEntity::createdBy, &UnitsTableCompanion::createdBy),
        column("deleted_at", &UnitDbEntity::deletedAt, &UnitsTableCompanion::deletedAt),
        column("needs_sync", &UnitDbEntity::needsSync, &UnitsTableCompanion::needsSync).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", &UnitDbEntity::isDeletedLocally, &UnitsTableCompanion::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
    }};

inline const QString kUnitServerIdIndexSql =
    QStringLiteral("CREATE UNIQUE INDEX unit_server_id_idx ON units_table (server_id)");
