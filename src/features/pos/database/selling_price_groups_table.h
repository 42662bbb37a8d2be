#pragma once

#include "core/database/table.h"

#include <QString>

#include <optional>

// One price of one variation in one selling-price group, as the server sends
// it with the products ("selling_price_groups").
struct SellingPriceGroupDbEntity {
    qint64 localId = 0;
    qint64 serverId = 0;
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

inline const Table<SellingPriceGroupDbEntity, SellingPriceGroupsCompanion> sellingPriceGroupsTable{
    QStringLiteral("selling_price_groups"),
    {
        column("local_id", "localId", &SellingPriceGroupDbEntity::localId, &SellingPriceGroupsCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &SellingPriceGroupDbEntity::serverId, &SellingPriceGroupsCompanion::serverId, kUnique),
        column("variation_server_id", "variationServerId", &SellingPriceGroupDbEntity::variationServerId,
               &SellingPriceGroupsCompanion::variationServerId),
        column("price_group_id", "priceGroupId", &SellingPriceGroupDbEntity::priceGroupId, &SellingPriceGroupsCompanion::priceGroupId),
        column("price_inc_tax", "priceIncTax", &SellingPriceGroupDbEntity::priceIncTax, &SellingPriceGroupsCompanion::priceIncTax),
        column("price_type", "priceType", &SellingPriceGroupDbEntity::priceType, &SellingPriceGroupsCompanion::priceType),
    }};
