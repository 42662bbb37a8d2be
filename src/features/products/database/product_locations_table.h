#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct ProductLocationDbEntity {
    qint64 id{};
    qint64 productServerId{};
    qint64 locationId{};

    bool operator==(const ProductLocationDbEntity&) const = default;
};

struct ProductLocationsTableCompanion {
    Value<qint64> id;
    Value<qint64> productServerId;
    Value<qint64> locationId;

    bool operator==(const ProductLocationsTableCompanion&) const = default;
};

inline const Table<ProductLocationDbEntity, ProductLocationsTableCompanion> productLocationsTable{
    QStringLiteral("product_locations"),
    {
        column("id", "id", &ProductLocationDbEntity::id, &ProductLocationsTableCompanion::id, kPrimaryKeyAuto),
        column("product_id", "productServerId", &ProductLocationDbEntity::productServerId, &ProductLocationsTableCompanion::productServerId),
        column("location_id", "locationId", &ProductLocationDbEntity::locationId, &ProductLocationsTableCompanion::locationId)
    }, TableOptions{{}, {QStringList{QStringLiteral("product_id"), QStringLiteral("location_id")}}}};
