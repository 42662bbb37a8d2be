/*
 * Defines the stored form of a price-group price and the companion used to write it. The entity
 * holds a full row as read, while the companion holds only the columns set on it.
 */
#pragma once

#include "core/database/table.h"

#include <QString>

#include <optional>

// One price of one variation in one selling-price group, as the server sends
// it with the products ("selling_price_groups").
struct SellingPriceGroupDbEntity {
    qint64 localId = 0;
    // The table's unique key. Storing the same server id again in replace mode deletes the old row
    // and inserts another, so localId is no lasting reference.
    qint64 serverId = 0;
    // A row without a variation is never found by a lookup on variation ids.
    std::optional<qint64> variationServerId;
    qint64 priceGroupId = 0;
    double priceIncTax = 0.0;
    QString priceType;

    bool operator==(const SellingPriceGroupDbEntity&) const = default;
};

struct SellingPriceGroupsCompanion {
    Value<qint64> localId;
    Value<qint64> serverId;
    Value<std::optional<qint64>> variationServerId;
    Value<qint64> priceGroupId;
    Value<double> priceIncTax;
    Value<QString> priceType;

    // Leaves localId unset, so that the database assigns it.
    static SellingPriceGroupsCompanion insert(qint64 serverId, std::optional<qint64> variationServerId,
                                              qint64 priceGroupId, double priceIncTax, QString priceType)
    {
        SellingPriceGroupsCompanion c;
        c.serverId = serverId;
        c.variationServerId = variationServerId;
        c.priceGroupId = priceGroupId;
        c.priceIncTax = priceIncTax;
        c.priceType = std::move(priceType);
        return c;
    }
    bool operator==(const SellingPriceGroupsCompanion&) const = default;
};

extern const Table<SellingPriceGroupDbEntity, SellingPriceGroupsCompanion> sellingPriceGroupsTable;
