#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct PurchasesTableCompanion;

// One purchase header: saved here (needs sync until its create is replayed),
// or a copy of a recent purchase downloaded from the server. `id` is the row
// id (the local entity id of its queued operations, the "transaction_id" of
// its lines), `localId` the purchase's own UUID, `serverId` the server's id.
struct DbPurchase {
    qint64 id = 0;
    qint64 businessId = 0;
    qint64 locationId = 0;
    qint64 contactId = 0;
    QString type{QStringLiteral("purchase")};
    QString status;
    QString paymentStatus;
    QDateTime transactionDate;
    std::optional<QString> refNo;
    std::optional<qint64> taxId;
    std::optional<QString> discountType;
    std::optional<double> discountAmount;
    std::optional<QString> shippingDetails;
    std::optional<double> shippingCharges;
    std::optional<QString> additionalNotes;
    double exchangeRate = 0.0;
    qint64 createdBy = 0;
    std::optional<qint64> payTermNumber;
    std::optional<QString> payTermType;
    std::optional<QString> document;
    std::optional<QString> customField1;
    std::optional<QString> customField2;
    std::optional<QString> customField3;
    std::optional<QString> customField4;
    double totalBeforeTax = 0.0;
    std::optional<double> taxAmount;
    double finalTotal = 0.0;
    std::optional<qint64> serverId;
    std::optional<QString> localId;
    bool isSynced = false;
    bool needsSync = false;
    bool isDeletedLocally = false;
    std::optional<QDateTime> lastModifiedOffline;
    std::optional<qint64> returnParentId;
    // The payments as the server or the edit gave them (a JSON list of
    // payment lines, card numbers cut to their last four digits).
    std::optional<QString> paymentLines;

    bool operator==(const DbPurchase&) const = default;
    // Every column under its property name; date-times in milliseconds since the epoch.
    QJsonObject toJson() const;
    QString toString() const;
    PurchasesTableCompanion toCompanion() const;
};

size_t qHash(const DbPurchase& row, size_t seed = 0);

// A partial row: absent fields are not written.
struct PurchasesTableCompanion {
    Value<qint64> id;
    Value<qint64> businessId;
    Value<qint64> locationId;
    Value<qint64> contactId;
    Value<QString> type;
    Value<QString> status;
    Value<QString> paymentStatus;
    Value<QDateTime> transactionDate;
    Value<std::optional<QString>> refNo;
    Value<std::optional<qint64>> taxId;
    Value<std::optional<QString>> discountType;
    Value<std::optional<double>> discountAmount;
    Value<std::optional<QString>> shippingDetails;
    Value<std::optional<double>> shippingCharges;
    Value<std::optional<QString>> additionalNotes;
    Value<double> exchangeRate;
    Value<qint64> createdBy;
    Value<std::optional<qint64>> payTermNumber;
    Value<std::optional<QString>> payTermType;
    Value<std::optional<QString>> document;
    Value<std::optional<QString>> customField1;
    Value<std::optional<QString>> customField2;
    Value<std::optional<QString>> customField3;
    Value<std::optional<QString>> customField4;
    Value<double> totalBeforeTax;
    Value<std::optional<double>> taxAmount;
    Value<double> finalTotal;
    Value<std::optional<qint64>> serverId;
    Value<std::optional<QString>> localId;
    Value<bool> isSynced;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;
    Value<std::optional<QDateTime>> lastModifiedOffline;
    Value<std::optional<qint64>> returnParentId;
    Value<std::optional<QString>> paymentLines;

    bool operator==(const PurchasesTableCompanion&) const = default;
    QString toString() const;

    // A purchase made here: the required columns, everything else absent.
    static PurchasesTableCompanion insert(qint64 businessId, qint64 locationId, qint64 contactId, QString status,
                                          QString paymentStatus, QDateTime transactionDate, double exchangeRate,
                                          qint64 createdBy, double totalBeforeTax, double finalTotal);
};

extern const Table<DbPurchase, PurchasesTableCompanion> purchasesTable;

// Files made before the payments were kept here get their column on opening.
void ensurePurchaseColumns(Connection& c);

// The named indexes of the table (the schema creates missing ones on every open).
inline const std::pair<QString, QString> kPurchaseIndexes[] = {
    {QStringLiteral("purchases_server_id_idx"),
     QStringLiteral("CREATE INDEX purchases_server_id_idx ON purchases_table (server_id)")},
    {QStringLiteral("purchases_contact_idx"),
     QStringLiteral("CREATE INDEX purchases_contact_idx ON purchases_table (contact_id)")},
    {QStringLiteral("purchases_needs_sync_idx"),
     QStringLiteral("CREATE INDEX purchases_needs_sync_idx ON purchases_table (needs_sync)")},
    // A purchase's lines are read and replaced by their purchase's row id.
    {QStringLiteral("purchase_lines_transaction_idx"),
     QStringLiteral("CREATE INDEX purchase_lines_transaction_idx ON purchase_lines_table (transaction_id)")},
};
