#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One row of a list of sales, built in code from a server sale or a local
// row. A negative id is minus the local id of a sale not yet on the server.
struct SalesListItem {
    qint64 id = 0;
    std::optional<QString> invoiceNo;
    std::optional<QDateTime> transactionDate;
    std::optional<QString> contactName;
    std::optional<QString> locationName;
    double finalTotal = 0.0;
    std::optional<QString> paymentStatus;
    std::optional<QString> status;
    std::optional<double> totalPaid;
    std::optional<double> totalDue;
    std::optional<bool> isQuotation; // set by no producer, never written

    // `id` and `finalTotal` always, every other set field (not isQuotation).
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const SalesListItem&) const = default;
};

size_t qHash(const SalesListItem& item, size_t seed = 0);
