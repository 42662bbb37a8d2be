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

inline const Table<SellPaymentLineDbEntity, SellPaymentLinesTableCompanion> sellPaymentLinesTable{
    QStringLiteral("sell_payment_lines_table"),
    {
        column("local_id", "localId", &SellPaymentLineDbEntity::localId, &SellPaymentLinesTableCompanion::localId, kPrimaryKeyAuto),
        column("local_sell_id", "localSellId", &SellPaymentLineDbEntity::localSellId, &SellPaymentLinesTableCompanion::localSellId).references(QStringLiteral("sells_table"), QStringLiteral("local_id")),
        column("server_id", "serverId", &SellPaymentLineDbEntity::serverId, &SellPaymentLinesTableCompanion::serverId, kUnique),
        column("server_sell_id", "serverSellId", &SellPaymentLineDbEntity::serverSellId, &SellPaymentLinesTableCompanion::serverSellId),
        column("amount", "amount", &SellPaymentLineDbEntity::amount, &SellPaymentLinesTableCompanion::amount),
        column("method", "method", &SellPaymentLineDbEntity::method, &SellPaymentLinesTableCompanion::method),
        column("paid_on", "paidOn", &SellPaymentLineDbEntity::paidOn, &SellPaymentLinesTableCompanion::paidOn),
        column("payment_ref_no", "paymentRefNo", &SellPaymentLineDbEntity::paymentRefNo, &SellPaymentLinesTableCompanion::paymentRefNo),
        column("card_transaction_number", "cardTransactionNumber", &SellPaymentLineDbEntity::cardTransactionNumber, &SellPaymentLinesTableCompanion::cardTransactionNumber),
        column("card_type", "cardType", &SellPaymentLineDbEntity::cardType, &SellPaymentLinesTableCompanion::cardType),
        column("note", "note", &SellPaymentLineDbEntity::note, &SellPaymentLinesTableCompanion::note),
        column("account_id", "accountId", &SellPaymentLineDbEntity::accountId, &SellPaymentLinesTableCompanion::accountId),
        column("is_synced", "isSynced", &SellPaymentLineDbEntity::isSynced, &SellPaymentLinesTableCompanion::isSynced).withDefault(QStringLiteral("1")),
        column("last_modified_offline", "lastModifiedOffline", &SellPaymentLineDbEntity::lastModifiedOffline, &SellPaymentLinesTableCompanion::lastModifiedOffline),
    }};

// Checks a write before it runs; throws DataException with every failure.
inline void validateIntegrity(const SellPaymentLinesTableCompanion& comp, bool isInsert)
{
    sellPaymentLinesTable.validateIntegrity(comp, isInsert);
}
