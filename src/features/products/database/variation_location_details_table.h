/*
 * Declares the stock row per variation and location, its write form, and the shared table object
 * through which both are used.
 */
#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

/* Holds product and variation ids from the server beside local ones; productId is plain, so 0
   stands in when the server id is not known. */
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

/* Callers assign just the members they mean to write: the stock update sets qtyAvailable and
   variationLocalId. */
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

extern const Table<VariationLocationDetailDbEntity, VariationLocationDetailsTableCompanion> variationLocationDetailsTable;
