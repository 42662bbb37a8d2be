#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A tax rate or tax group of the business, as the server defines it. The
// same JSON form travels nested in products ("productTax") and in the
// business profile's rate list.
struct TaxRate {
    int id = 0;
    std::optional<int> businessId;
    QString name;
    double amount = 0.0;
    bool isTaxGroup = false;
    bool forTaxGroup = false;
    std::optional<int> createdBy;
    std::optional<QString> deletedAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // "id", "name" and "amount" are required; throws JsonReadError.
    static TaxRate fromJson(const QJsonObject& json);
    // All ten keys, nulls included.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const TaxRate&) const = default;
};

size_t qHash(const TaxRate& rate, size_t seed = 0);
