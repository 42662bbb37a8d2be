#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A discount rule as each sellable variation carries it. Nothing here computes
// with its fields: it is read, compared, logged and written back.
struct Discount {
    int id = 0;
    std::optional<QString> name;
    std::optional<QString> discountType;
    std::optional<QString> discountAmount; // the decimal text the server sends, unconverted
    std::optional<QString> startsAt;
    std::optional<QString> endsAt;
    bool isActive = false;
    std::optional<int> locationId;
    std::optional<int> priority;
    std::optional<QString> spg;
    bool applicableInCustomerGroup = false;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // "id" is required; a value of the wrong kind fails. Throws JsonReadError.
    static Discount fromJson(const QJsonObject& json);
    // All thirteen keys, nulls included.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Discount&) const = default;
};

size_t qHash(const Discount& discount, size_t seed = 0);

enum class DiscountType { fixed, percentage };
// "fixed" or "percentage", as stored and sent.
QString discountTypeName(DiscountType type);
std::optional<DiscountType> discountTypeFromName(const QString& name);
// "DiscountType.fixed", ...
QString toString(DiscountType type);

// What a rule applies to, as the discount form offers it; never stored or sent.
enum class DiscountAppliesTo { all, brand, category, specificVariations };
QString toString(DiscountAppliesTo appliesTo);
