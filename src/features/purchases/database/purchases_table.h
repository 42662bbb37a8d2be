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

inline const Table<DbPurchase, PurchasesTableCompanion> purchasesTable{
    QStringLiteral("purchases_table"),
    {
        column("id", "id", &DbPurchase::id, &PurchasesTableCompanion::id, kPrimaryKeyAuto),
        column("business_id", "businessId", &DbPurchase::businessId, &PurchasesTableCompanion::businessId),
        column("location_id", "locationId", &DbPurchase::locationId, &PurchasesTableCompanion::locationId),
        column("contact_id", "contactId", &DbPurchase::contactId, &PurchasesTableCompanion::contactId),
        column("type", "type", &DbPurchase::type, &PurchasesTableCompanion::type).withDefault(QStringLiteral("'purchase'")),
        column("status", "status", &DbPurchase::status, &PurchasesTableCompanion::status),
        column("payment_status", "paymentStatus", &DbPurchase::paymentStatus, &PurchasesTableCompanion::paymentStatus),
        column("transaction_date", "transactionDate", &DbPurchase::transactionDate, &PurchasesTableCompanion::transactionDate),
        column("ref_no", "refNo", &DbPurchase::refNo, &PurchasesTableCompanion::refNo),
        column("tax_id", "taxId", &DbPurchase::taxId, &PurchasesTableCompanion::taxId),
        column("discount_type", "discountType", &DbPurchase::discountType, &PurchasesTableCompanion::discountType),
        column("discount_amount", "discountAmount", &DbPurchase::discountAmount, &PurchasesTableCompanion::discountAmount),
        column("shipping_details", "shippingDetails", &DbPurchase::shippingDetails, &PurchasesTableCompanion::shippingDetails),
        column("shipping_charges", "shippingCharges", &DbPurchase::shippingCharges, &PurchasesTableCompanion::shippingCharges),
        column("additional_notes", "additionalNotes", &DbPurchase::additionalNotes, &PurchasesTableCompanion::additionalNotes),
        column("exchange_rate", "exchangeRate", &DbPurchase::exchangeRate, &PurchasesTableCompanion::exchangeRate),
        column("created_by", "createdBy", &DbPurchase::createdBy, &PurchasesTableCompanion::createdBy),
        column("pay_term_number", "payTermNumber", &DbPurchase::payTermNumber, &PurchasesTableCompanion::payTermNumber),
        column("pay_term_type", "payTermType", &DbPurchase::payTermType, &PurchasesTableCompanion::payTermType),
        column("document", "document", &DbPurchase::document, &PurchasesTableCompanion::document),
        column("custom_field1", "customField1", &DbPurchase::customField1, &PurchasesTableCompanion::customField1),
        column("custom_field2", "customField2", &DbPurchase::customField2, &PurchasesTableCompanion::customField2),
        column("custom_field3", "customField3", &DbPurchase::customField3, &PurchasesTableCompanion::customField3),
        column("custom_field4", "customField4", &DbPurchase::customField4, &PurchasesTableCompanion::customField4),
        column("total_before_tax", "totalBeforeTax", &DbPurchase::totalBeforeTax, &PurchasesTableCompanion::totalBeforeTax),
        column("tax_amount", "taxAmount", &DbPurchase::taxAmount, &PurchasesTableCompanion::taxAmount),
        column("final_total", "finalTotal", &DbPurchase::finalTotal, &PurchasesTableCompanion::finalTotal),
        column("server_id", "serverId", &DbPurchase::serverId, &PurchasesTableCompanion::serverId, kUnique),
        column("local_id", "localId", &DbPurchase::localId, &PurchasesTableCompanion::localId, kUnique),
        column("is_synced", "isSynced", &DbPurchase::isSynced, &PurchasesTableCompanion::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &DbPurchase::needsSync, &PurchasesTableCompanion::needsSync).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &DbPurchase::isDeletedLocally, &PurchasesTableCompanion::isDeletedLocally).withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &DbPurchase::lastModifiedOffline, &PurchasesTableCompanion::lastModifiedOffline),
        column("return_parent_id", "returnParentId", &DbPurchase::returnParentId, &PurchasesTableCompanion::returnParentId),
        column("payment_lines", "paymentLines", &DbPurchase::paymentLines, &PurchasesTableCompanion::paymentLines),
    }};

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
