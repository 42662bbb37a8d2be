#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// One product line of an adjustment as the server lists it (or as the local
// store keeps it).
struct StockAdjustmentLine {
    qint64 id = 0;
    qint64 productId = 0;
    qint64 variationId = 0;
    std::optional<QString> productName;
    std::optional<QString> variationName;
    std::optional<QString> subSku;
    double quantity = 0;
    double unitPrice = 0;
    double total = 0;
    std::optional<QString> lotNumber;

    // Throws JsonReadError on a missing required key.
    static StockAdjustmentLine fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const StockAdjustmentLine&) const = default;
};

// A stock adjustment. `id` is the server's id; an adjustment that exists only
// on this computer carries its negated local id, so that it is never taken
// for a server record of the same number.
struct StockAdjustment {
    qint64 id = 0;
    QDateTime transactionDate;
    std::optional<QString> refNo;
    std::optional<QString> locationName;
    std::optional<qint64> locationId;
    QString adjustmentType; // "normal" or "abnormal"
    std::optional<QString> adjustmentTypeLabel;
    double finalTotal = 0;
    double totalAmountRecovered = 0;
    std::optional<QString> additionalNotes;
    std::optional<QString> addedBy;
    QDateTime createdAt;
    QList<StockAdjustmentLine> products;
    bool isSynced = false; // not in JSON

    bool isLocalOnly() const { return id < 0; }

    // Throws JsonReadError on a missing required key or an unreadable date.
    static StockAdjustment fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const StockAdjustment&) const = default;
};

// One line of the create dialog's product table.
struct AdjustmentLineItem {
    QString productName;
    QString variationName;
    qint64 productId = 0;
    qint64 variationId = 0;
    double quantity = 1;
    double unitPrice = 0;

    double subtotal() const { return quantity * unitPrice; }
    AdjustmentLineItem withQuantity(double q) const
    {
        AdjustmentLineItem copy = *this;
        copy.quantity = q;
        return copy;
    }
    bool operator==(const AdjustmentLineItem&) const = default;
};

namespace stock_adjustment_text {
// "Normal" or "Abnormal": the label the adjustment carries, else from its type.
QString typeLabel(const StockAdjustment& a);
// The list's filters, applied in memory; the kept adjustments newest first.
// `from`/`to` is the date range (to exclusive), none for every date.
QList<StockAdjustment> filtered(const QList<StockAdjustment>& all, std::optional<qint64> locationId,
                                std::optional<QString> type, std::optional<std::pair<QDateTime, QDateTime>> range);
// The same as positions into `all`, for a caller that copies the kept ones itself.
std::vector<qsizetype> filteredPositions(const QList<StockAdjustment>& all, std::optional<qint64> locationId,
                                         std::optional<QString> type,
                                         std::optional<std::pair<QDateTime, QDateTime>> range);
} // namespace stock_adjustment_text
