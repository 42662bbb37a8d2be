#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One payment of a local sale, tied to its sale by `localSellId`. Amounts are
// what was tendered in that method, change not deducted.

struct SellPaymentLinesTableCompanion;

struct SellPaymentLineDbEntity {
    qint64 localId = 0;
    qint64 localSellId = 0;
    std::optional<qint64> serverId;
    std::optional<qint64> serverSellId;
    double amount = 0.0;
    QString method;
    QDateTime paidOn;
    std::optional<QString> paymentRefNo;
    std::optional<QString> cardTransactionNumber;
    std::optional<QString> cardType;
    std::optional<QString> note;
    std::optional<qint64> accountId;
    bool isSynced = false;
    std::optional<QDateTime> lastModifiedOffline;

    bool operator==(const SellPaymentLineDbEntity&) const = default;
    // Every non-nullable column, and a nullable one only when it holds a value.
    SellPaymentLinesTableCompanion toCompanion() const;
    // All keys, camelCase, nulls as null, date-times as milliseconds since the epoch.
    QJsonObject toJson() const;
    QString toString() const;
};

size_t qHash(const SellPaymentLineDbEntity& row, size_t seed = 0);

// A partial row: absent fields are not written.
struct SellPaymentLinesTableCompanion {
    Value<qint64> localId;
    Value<qint64> localSellId;
    Value<std::optional<qint64>> serverId;
    Value<std::optional<qint64>> serverSellId;
    Value<double> amount;
    Value<QString> method;
    Value<QDateTime> paidOn;
    Value<std::optional<QString>> paymentRefNo;
    Value<std::optional<QString>> cardTransactionNumber;
    Value<std::optional<QString>> cardType;
    Value<std::optional<QString>> note;
    Value<std::optional<qint64>> accountId;
    Value<bool> isSynced;
    Value<std::optional<QDateTime>> lastModifiedOffline;

    bool operator==(const SellPaymentLinesTableCompanion&) const = default;
    QString toString() const;
};

extern const Table<SellPaymentLineDbEntity, SellPaymentLinesTableCompanion> sellPaymentLinesTable;

// Checks a write before it runs; throws DataException with every failure.
inline void validateIntegrity(const SellPaymentLinesTableCompanion& comp, bool isInsert)
{
    sellPaymentLinesTable.validateIntegrity(comp, isInsert);
}
