#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One product line of a local sale, tied to its sale by `localSellId`.

struct SellLinesTableCompanion;

struct SellLineDbEntity {
    qint64 localId = 0;
    qint64 localSellId = 0;
    std::optional<qint64> serverSellId;
    std::optional<qint64> serverId;
    qint64 productLocalId = 0;
    std::optional<qint64> productServerId;
    qint64 variationServerId = 0;
    double quantity = 0.0;
    std::optional<double> unitPrice;
    std::optional<double> unitPriceBeforeDiscount;
    std::optional<double> unitPriceIncTax;
    std::optional<double> lineDiscountAmount;
    std::optional<QString> lineDiscountType;
    std::optional<double> itemTax;
    std::optional<qint64> taxId;
    std::optional<QString> sellLineNote;
    std::optional<qint64> subUnitId;

    bool operator==(const SellLineDbEntity&) const = default;
    // Every non-nullable column, and a nullable one only when it holds a value.
    SellLinesTableCompanion toCompanion() const;
    // All keys, camelCase, nulls as null, date-times as milliseconds since the epoch.
    QJsonObject toJson() const;
    QString toString() const;
};

size_t qHash(const SellLineDbEntity& row, size_t seed = 0);

// A partial row: absent fields are not written.
struct SellLinesTableCompanion {
    Value<qint64> localId;
    Value<qint64> localSellId;
    Value<std::optional<qint64>> serverSellId;
    Value<std::optional<qint64>> serverId;
    Value<qint64> productLocalId;
    Value<std::optional<qint64>> productServerId;
    Value<qint64> variationServerId;
    Value<double> quantity;
    Value<std::optional<double>> unitPrice;
    Value<std::optional<double>> unitPriceBeforeDiscount;
    Value<std::optional<double>> unitPriceIncTax;
    Value<std::optional<double>> lineDiscountAmount;
    Value<std::optional<QString>> lineDiscountType;
    Value<std::optional<double>> itemTax;
    Value<std::optional<qint64>> taxId;
    Value<std::optional<QString>> sellLineNote;
    Value<std::optional<qint64>> subUnitId;

    bool operator==(const SellLinesTableCompanion&) const = default;
    QString toString() const;
};

inline const Table<SellLineDbEntity, SellLinesTableCompanion> sellLinesTable{
    QStringLiteral("sell_lines_table"),
    {
        column("local_id", "localId", &SellLineDbEntity::localId, &SellLinesTableCompanion::localId, kPrimaryKeyAuto),
        column("local_sell_id", "localSellId", &SellLineDbEntity::localSellId, &SellLinesTableCompanion::localSellId).references(QStringLiteral("sells_table"), QStringLiteral("local_id")),
        column("server_sell_id", "serverSellId", &SellLineDbEntity::serverSellId, &SellLinesTableCompanion::serverSellId),
        column("server_id", "serverId", &SellLineDbEntity::serverId, &SellLinesTableCompanion::serverId),
        column("product_local_id", "productLocalId", &SellLineDbEntity::productLocalId, &SellLinesTableCompanion::productLocalId).references(QStringLiteral("products_table"), QStringLiteral("local_id")),
        column("product_server_id", "productServerId", &SellLineDbEntity::productServerId, &SellLinesTableCompanion::productServerId),
        column("variation_server_id", "variationServerId", &SellLineDbEntity::variationServerId, &SellLinesTableCompanion::variationServerId),
        column("quantity", "quantity", &SellLineDbEntity::quantity, &SellLinesTableCompanion::quantity),
        column("unit_price", "unitPrice", &SellLineDbEntity::unitPrice, &SellLinesTableCompanion::unitPrice),
        column("unit_price_before_discount", "unitPriceBeforeDiscount", &SellLineDbEntity::unitPriceBeforeDiscount, &SellLinesTableCompanion::unitPriceBeforeDiscount),
        column("unit_price_inc_tax", "unitPriceIncTax", &SellLineDbEntity::unitPriceIncTax, &SellLinesTableCompanion::unitPriceIncTax),
        column("line_discount_amount", "lineDiscountAmount", &SellLineDbEntity::lineDiscountAmount, &SellLinesTableCompanion::lineDiscountAmount),
        column("line_discount_type", "lineDiscountType", &SellLineDbEntity::lineDiscountType, &SellLinesTableCompanion::lineDiscountType),
        column("item_tax", "itemTax", &SellLineDbEntity::itemTax, &SellLinesTableCompanion::itemTax),
        column("tax_id", "taxId", &SellLineDbEntity::taxId, &SellLinesTableCompanion::taxId),
        column("sell_line_note", "sellLineNote", &SellLineDbEntity::sellLineNote, &SellLinesTableCompanion::sellLineNote),
        column("sub_unit_id", "subUnitId", &SellLineDbEntity::subUnitId, &SellLinesTableCompanion::subUnitId),
    }};

// Checks a write before it runs; throws DataException with every failure.
inline void validateIntegrity(const SellLinesTableCompanion& comp, bool isInsert)
{
    sellLinesTable.validateIntegrity(comp, isInsert);
}
