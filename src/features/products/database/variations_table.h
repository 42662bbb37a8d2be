#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct VariationDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    qint64 productLocalId{};
    std::optional<qint64> productServerId;
    std::optional<qint64> productVariationId;
    QString name{};
    std::optional<QString> subSku;
    std::optional<double> defaultPurchasePrice;
    std::optional<double> dppIncTax;
    std::optional<double> profitPercent;
    std::optional<double> defaultSellPrice;
    std::optional<double> sellPriceIncTax;
    // The name of the variation group (a colour, a size) the server gave it;
    // none in files written before it was kept.
    std::optional<QString> productVariationName;

    bool operator==(const VariationDbEntity&) const = default;
};

struct VariationsCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<qint64> productLocalId;
    Value<std::optional<qint64>> productServerId;
    Value<std::optional<qint64>> productVariationId;
    Value<QString> name;
    Value<std::optional<QString>> subSku;
    Value<std::optional<double>> defaultPurchasePrice;
    Value<std::optional<double>> dppIncTax;
    Value<std::optional<double>> profitPercent;
    Value<std::optional<double>> defaultSellPrice;
    Value<std::optional<double>> sellPriceIncTax;
    Value<std::optional<QString>> productVariationName;

    bool operator==(const VariationsCompanion&) const = default;
};

extern const Table<VariationDbEntity, VariationsCompanion> variationsTable;

class Connection;
// Adds the group-name column to a file written before it was kept.
void ensureVariationColumns(Connection& c);
