#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>

// One sale or sale return known on this computer: made here and waiting to be
// sent, or a local copy of a server sale. The lines and payments point at
// `localId`; a row without a server id is named by its negated local id.

struct SellsTableCompanion;

struct SellDbEntity {
    qint64 localId = 0;
    std::optional<qint64> serverId;
    std::optional<QString> invoiceNo;
    qint64 contactLocalId = 0;
    std::optional<qint64> contactServerId;
    qint64 locationId = 0;
    QDateTime transactionDate;
    QString status;
    std::optional<QString> paymentStatus;
    std::optional<QString> type;
    std::optional<qint64> returnParentId;
    std::optional<double> totalBeforeTax;
    std::optional<double> discountAmount;
    std::optional<QString> discountType;
    std::optional<double> taxAmount;
    std::optional<qint64> taxId;
    std::optional<double> shippingCharges;
    std::optional<double> packingCharge;
    std::optional<double> roundOffAmount;
    double finalTotal = 0.0;
    std::optional<QString> additionalNotes;
    std::optional<QString> staffNote;
    std::optional<QString> shippingDetails;
    std::optional<QString> shippingAddress;
    std::optional<QString> shippingStatus;
    std::optional<QString> deliveredTo;
    std::optional<QString> invoiceUrl;
    std::optional<qint64> createdBy;
    bool isQuotation = false;
    bool isSynced = false;
    bool needsSync = false;
    bool isDeletedLocally = false;
    std::optional<QDateTime> lastModifiedOffline;

    bool operator==(const SellDbEntity&) const = default;
    // Every non-nullable column, and a nullable one only when it holds a value.
    SellsTableCompanion toCompanion() const;
    // All keys, camelCase, nulls as null, date-times as milliseconds since the epoch.
    QJsonObject toJson() const;
    QString toString() const;
};

size_t qHash(const SellDbEntity& row, size_t seed = 0);

// A partial row: absent fields are not written.
struct SellsTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<std::optional<QString>> invoiceNo;
    Value<qint64> contactLocalId;
    Value<std::optional<qint64>> contactServerId;
    Value<qint64> locationId;
    Value<QDateTime> transactionDate;
    Value<QString> status;
    Value<std::optional<QString>> paymentStatus;
    Value<std::optional<QString>> type;
    Value<std::optional<qint64>> returnParentId;
    Value<std::optional<double>> totalBeforeTax;
    Value<std::optional<double>> discountAmount;
    Value<std::optional<QString>> discountType;
    Value<std::optional<double>> taxAmount;
    Value<std::optional<qint64>> taxId;
    Value<std::optional<double>> shippingCharges;
    Value<std::optional<double>> packingCharge;
    Value<std::optional<double>> roundOffAmount;
    Value<double> finalTotal;
    Value<std::optional<QString>> additionalNotes;
    Value<std::optional<QString>> staffNote;
    Value<std::optional<QString>> shippingDetails;
    Value<std::optional<QString>> shippingAddress;
    Value<std::optional<QString>> shippingStatus;
    Value<std::optional<QString>> deliveredTo;
    Value<std::optional<QString>> invoiceUrl;
    Value<std::optional<qint64>> createdBy;
    Value<bool> isQuotation;
    Value<bool> isSynced;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;
    Value<std::optional<QDateTime>> lastModifiedOffline;

    bool operator==(const SellsTableCompanion&) const = default;
    QString toString() const;
};

extern const Table<SellDbEntity, SellsTableCompanion> sellsTable;

// Checks a write before it runs; throws DataException with every failure.
inline void validateIntegrity(const SellsTableCompanion& comp, bool isInsert)
{
    sellsTable.validateIntegrity(comp, isInsert);
}

// The named indexes of the sales lists: by type and date (the list order), by
// status and date, by customer, by the sync flag, and the lines and payments
// of a sale.
inline const std::pair<QString, QString> kSellIndexes[] = {
    {QStringLiteral("sells_type_date_idx"),
     QStringLiteral("CREATE INDEX sells_type_date_idx ON sells_table (type, is_deleted_locally, transaction_date)")},
    {QStringLiteral("sells_status_date_idx"),
     QStringLiteral("CREATE INDEX sells_status_date_idx ON sells_table (status, transaction_date)")},
    // The lists' pages and counts: the filters of every list, in the list
    // order, holding what a search and the other filters test, so that a page
    // stops after its 25 rows and a count reads the index alone.
    {QStringLiteral("sells_list_idx"),
     QStringLiteral("CREATE INDEX sells_list_idx ON sells_table (type, is_deleted_locally, status, is_quotation, location_id, "
                    "transaction_date, contact_local_id, payment_status, invoice_no)")},
    {QStringLiteral("sells_contact_idx"), QStringLiteral("CREATE INDEX sells_contact_idx ON sells_table (contact_local_id)")},
    // A customer's sales with every column the lists filter by: a name search
    // counts and chooses them from the index alone.
    {QStringLiteral("sells_contact_list_idx"),
     QStringLiteral("CREATE INDEX sells_contact_list_idx ON sells_table (contact_local_id, type, is_deleted_locally, status, "
                    "is_quotation, location_id, payment_status, transaction_date)")},
    {QStringLiteral("sells_needs_sync_idx"), QStringLiteral("CREATE INDEX sells_needs_sync_idx ON sells_table (needs_sync)")},
    {QStringLiteral("sell_lines_sell_idx"),
     QStringLiteral("CREATE INDEX sell_lines_sell_idx ON sell_lines_table (local_sell_id)")},
    {QStringLiteral("sell_payment_lines_sell_idx"),
     QStringLiteral("CREATE INDEX sell_payment_lines_sell_idx ON sell_payment_lines_table (local_sell_id)")},
};
