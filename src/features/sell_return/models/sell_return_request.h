#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One returned line of a return request.
struct SellReturnProductLine {
    qint64 sellLineId = 0; // the id of the sale line being returned
    double quantity = 0.0;
    std::optional<double> unitPriceIncTax;

    QJsonObject toJson() const;
    static SellReturnProductLine fromJson(const QJsonObject& json);
    QString toString() const;
    bool operator==(const SellReturnProductLine&) const = default;
};

size_t qHash(const SellReturnProductLine& line, size_t seed = 0);

// What the return screen asks for; its JSON is the body the server gets and,
// as text, the payload of a queued return. Every key is always written, an
// absent value as null.
struct SellReturnRequest {
    qint64 transactionId = 0;
    std::optional<QString> transactionDate;
    std::optional<QString> invoiceNo;
    std::optional<double> discountAmount;
    std::optional<QString> discountType; // "fixed" or "percentage"
    QList<SellReturnProductLine> products;

    QJsonObject toJson() const;
    static SellReturnRequest fromJson(const QJsonObject& json);
    QString toString() const;
    bool operator==(const SellReturnRequest&) const = default;

    SellReturnRequest copyWith(std::optional<QString> transactionDate_ = {}, std::optional<QString> invoiceNo_ = {}) const;
};

size_t qHash(const SellReturnRequest& request, size_t seed = 0);
