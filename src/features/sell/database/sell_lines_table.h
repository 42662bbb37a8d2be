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

extern const Table<SellLineDbEntity, SellLinesTableCompanion> sellLinesTable;

// Checks a write before it runs; throws DataException with every failure.
inline void validateIntegrity(const SellLinesTableCompanion& comp, bool isInsert)
{
    sellLinesTable.validateIntegrity(comp, isInsert);
}
