/*
 * Reads a discount from JSON, writes it back, and gives it and the two enums their texts. A change
 * to the fields has to be made in fromJson, toJson and toString together. toJson also feeds the
 * hash, so a field left out there would no longer count in it, while the defaulted comparison
 * would still see it.
 */
#include "features/discounts/models/discount.h"

#include "core/json/json_fields.h"
#include "core/json/json_hash.h"

#include <QHashFunctions>

using namespace jsonfields;

Discount Discount::fromJson(const QJsonObject& o)
{
    Discount d;
    // The id is read first, and a throw here or at a later field leaves the caller with no
    // discount at all rather than a half-filled one.
    d.id = requiredInt(o, QStringLiteral("id"));
    d.name = optionalString(o, QStringLiteral("name"));
    d.discountType = optionalString(o, QStringLiteral("discountType"));
    d.discountAmount = optionalString(o, QStringLiteral("discountAmount"));
    d.startsAt = optionalString(o, QStringLiteral("startsAt"));
    d.endsAt = optionalString(o, QStringLiteral("endsAt"));
    // The fallback is false, so a rule counts as active only when the JSON says so.
    d.isActive = boolOr(o, QStringLiteral("isActive"), false);
    d.locationId = optionalInt(o, QStringLiteral("locationId"));
    d.priority = optionalInt(o, QStringLiteral("priority"));
    d.spg = optionalString(o, QStringLiteral("spg"));
    d.applicableInCustomerGroup = boolOr(o, QStringLiteral("applicableInCustomerGroup"), false);
    d.createdAt = optionalString(o, QStringLiteral("createdAt"));
    d.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    return d;
}

QJsonObject Discount::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), orNull(name)},
            {QStringLiteral("discountType"), orNull(discountType)},
            {QStringLiteral("discountAmount"), orNull(discountAmount)},
            {QStringLiteral("startsAt"), orNull(startsAt)},
            {QStringLiteral("endsAt"), orNull(endsAt)},
            {QStringLiteral("isActive"), isActive},
            {QStringLiteral("locationId"), orNull(locationId)},
            {QStringLiteral("priority"), orNull(priority)},
            {QStringLiteral("spg"), orNull(spg)},
            {QStringLiteral("applicableInCustomerGroup"), applicableInCustomerGroup},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)}};
}

QString Discount::toString() const
{
    // Each part fills its markers in one arg call, so a name that itself contains "%2" is not
    // taken for a marker, as it could be in chained calls. The second part counts from %1 again
    // because it is filled before the two are joined.
    return QStringLiteral("Discount(id: %1, name: %2, discountType: %3, discountAmount: %4, startsAt: %5, endsAt: %6, "
                          "isActive: %7, locationId: %8, priority: %9, ")
               .arg(QString::number(id), text(name), text(discountType), text(discountAmount), text(startsAt),
                    text(endsAt), text(isActive), text(locationId), text(priority))
           + QStringLiteral("spg: %1, applicableInCustomerGroup: %2, createdAt: %3, updatedAt: %4)")
                 .arg(text(spg), text(applicableInCustomerGroup), text(createdAt), text(updatedAt));
}

size_t qHash(const Discount& d, size_t seed)
{
    // Equal discounts write equal JSON and so hash alike, which QHash needs of its keys.
    return jsonfields::hashOfJson(d.toJson(), seed);
}

QString discountTypeName(DiscountType type)
{
    // Anything but fixed is named "percentage", so a further enumerator needs its own case here.
    return type == DiscountType::fixed ? QStringLiteral("fixed") : QStringLiteral("percentage");
}

std::optional<DiscountType> discountTypeFromName(const QString& name)
{
    // The match is exact: "Fixed" or an empty text gives nullopt, and the caller has to handle
    // that.
    if (name == QLatin1String("fixed"))
        return DiscountType::fixed;
    if (name == QLatin1String("percentage"))
        return DiscountType::percentage;
    return std::nullopt;
}

QString toString(DiscountType type) { return QStringLiteral("DiscountType.") + discountTypeName(type); }

QString toString(DiscountAppliesTo appliesTo)
{
    // Without a default label the compiler can warn about an enumerator that has no case. The last
    // case breaks to the final return, so every path returns a text.
    switch (appliesTo) {
    case DiscountAppliesTo::all:
        return QStringLiteral("DiscountAppliesTo.all");
    case DiscountAppliesTo::brand:
        return QStringLiteral("DiscountAppliesTo.brand");
    case DiscountAppliesTo::category:
        return QStringLiteral("DiscountAppliesTo.category");
    case DiscountAppliesTo::specificVariations:
        break;
    }
    return QStringLiteral("DiscountAppliesTo.specificVariations");
}
