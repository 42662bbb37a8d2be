#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct VariationLocationDetailDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    qint64 productId{};
    qint64 productLocalId{};
    qint64 productVariationId{};
    std::optional<qint64> variationServerId;
    std::optional<qint64> variationLocalId;
    qint64 locationId{};
    double qtyAvailable{};
    QDateTime createdAt{};
    std::optional<QDateTime> updatedAt;

    bool operator==(const VariationLocationDetailDbEntity&) const = default;
};

struct VariationLocationDetailsTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<qint64> productId;
    Value<qint64> productLocalId;
    Value<qint64> productVariationId;
    Value<std::optional<qint64>> variationServerId;
    Value<std::optional<qint64>> variationLocalId;
    Value<qint64> locationId;
    Value<double> qtyAvailable;
    Value<QDateTime> createdAt;
    Value<std::optional<QDateTime>> updatedAt;

    bool operator==(const VariationLocationDetailsTableCompanion&) const = default;
};

inline const Table<VariationLocationDetailDbEntity, VariationLocationDetailsTableCompanion> variationLocationDetailsTable{
    QStringLiteral("variation_location_details_table"),
    {
        column("local_id", "localId", &VariationLocationDetailDbEntity::localId, &VariationLocationDetailsTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &VariationLocationDetailDbEntity::serverId, &VariationLocationDetailsTableCompanion::serverId, kUnique),
        column("product_id", "productId", &VariationLocationDetailDbEntity::productId, &VariationLocationDetailsTableCompanion::productId),
        column("product_local_id", "productLocalId", &VariationLocationDetailDbEntity::productLocalId, &VariationLocationDetailsTableCompanion::productLocalId).references(QStringLiteral("products_table"), QStringLiteral("local_id")),
        column("product_variation_id", "productVariationId", &VariationLocationDetailDbEntity::productVariationId, &VariationLocationDetailsTableCompanion::productVariationId),
        column("variation_server_id", "variationServerId", &VariationLocationDetailDbEntity::variationServerId, &VariationLocationDetailsTableCompanion::variationServerId),
        column("variation_local_id", "variationLocalId", &VariationLocationDetailDbEntity::variationLocalId, &VariationLocationDetailsTableCompanion::variationLocalId).references(QStringLiteral("variations"), QStringLiteral("local_id")),
        column("location_id", "locationId", &VariationLocationDetailDbEntity::locationId, &VariationLocationDetailsTableCompanion::locationId),
        column("qty_available", "qtyAvailable", &VariationLocationDetailDbEntity::qtyAvailable, &VariationLocationDetailsTableCompanion::qtyAvailable),
        column("created_at", "createdAt", &VariationLocationDetailDbEntity::createdAt, &VariationLocationDetailsTableCompanion::createdAt).withDefault(QStringLiteral("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)")),
        column("updated_at", "updatedAt", &VariationLocationDetailDbEntity::updatedAt, &VariationLocationDetailsTableCompanion::updatedAt)
    }};
