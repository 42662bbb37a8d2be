#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct TransferLocation {
    qint64 id = 0;
    QString name;
    bool operator==(const TransferLocation&) const = default;
};

// One product line of a transfer (the product's and variation's names are
// taken from the nested records the server sends).
struct TransferSellLine {
    qint64 id = 0;
    qint64 transactionId = 0;
    qint64 productId = 0;
    qint64 variationId = 0;
    double quantity = 0;
    double unitPrice = 0;
    double unitPriceIncTax = 0;
    std::optional<QString> sellLineNote;
    QString productName;
    QString variationName;

    static TransferSellLine fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const TransferSellLine&) const = default;
};

// A stock transfer. `id` is the server's; one that exists only here carries
// its negated local id.
struct StockTransfer {
    qint64 id = 0;
    qint64 businessId = 0;
    qint64 locationId = 0; // the sending location
    std::optional<qint64> transferParentId;
    QString type;
    QString status;
    QString paymentStatus;
    std::optional<QString> refNo;
    QDateTime transactionDate;
    double totalBeforeTax = 0;
    double shippingCharges = 0;
    double finalTotal = 0;
    std::optional<QString> additionalNotes;
    std::optional<QString> staffNote;
    qint64 createdBy = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<TransferLocation> location;
    std::optional<TransferLocation> transferLocation;
    QList<TransferSellLine> sellLines;

    bool isLocalOnly() const { return id < 0; }
    // Throws JsonReadError on a missing required key or an unreadable date.
    static StockTransfer fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const StockTransfer&) const = default;
};

// One line of the transfer dialog.
struct StockTransferLineItem {
    QString productName;
    QString variationName;
    qint64 productId = 0;
    qint64 variationId = 0;
    double quantity = 0;
    double unitPrice = 0;
    // "product_id", "variation_id", "quantity", "unit_price": stored and sent.
    QJsonObject toJson() const;
    bool operator==(const StockTransferLineItem&) const = default;
};

namespace stock_transfer_text {
// "completed" (made here) and "final" (the server's), in any case.
bool isCompleted(const QString& status);
// A new line, or the quantity added to the variation's line; refused (false)
// when the line's quantity would exceed what the sending location holds.
bool addQuantity(QList<StockTransferLineItem>& lines, const StockTransferLineItem& item, double available);
} // namespace stock_transfer_text
