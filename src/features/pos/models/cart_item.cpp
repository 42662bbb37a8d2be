/*
 * Computes the amounts of one cart line and converts the line to and from JSON. The tax-included
 * unit price goes through the line discount first, and the tax is then taken out of the discounted
 * price, so every tax figure depends on the discount and on the rate found by taxRatePercent.
 * Nothing is cached: each amount is worked out again from the fields when it is asked for. The
 * tax-rate table is not part of the JSON and has to be set again on a line that was read back.
 */
#include "features/pos/models/cart_item.h"

#include "core/json/json_readers.h"
#include "features/pos/models/cart_json.h"

#include <QJsonValue>

#include <algorithm>

namespace {

using cart_json::counts;
using cart_json::numberOr;
using cart_json::optionalText;

// An absent key is reported as missing, while an explicit null counts as a wrong type.
QJsonObject requiredMap(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        throw JsonReadError(key, v.isUndefined() ? QStringLiteral("missing") : QStringLiteral("expected a map"));
    return v.toObject();
}

double requiredNumber(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        throw JsonReadError(key, v.isUndefined() ? QStringLiteral("missing") : QStringLiteral("expected a number"));
    return v.toDouble();
}

std::optional<int> optionalTruncatedInt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw JsonReadError(key, QStringLiteral("expected a number"));
    return int(v.toDouble()); // toward zero
}

template <class T>
QJsonValue orNullValue(const std::optional<T>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

// The tax-rate table stays unset here, so until the cart sets it only the product's own rate
// applies.
CartItem::CartItem(Product p, VariationDetail v, double q, double price)
    : product(std::make_shared<const Product>(std::move(p))),
      variation(std::make_shared<const VariationDetail>(std::move(v))), quantity(q), unitPrice(price)
{
}

// A positive rate on the product wins, then the table entry for its tax id, then the product's own
// amount even if zero, and 0 without any. With an own rate of 0, tax id 3 and a table entry of 15
// for 3, the result is 15. The product must be set, as it is dereferenced unchecked.
double CartItem::taxRatePercent() const
{
    const Product& p = *product;
    if (p.productTax && counts(p.productTax->amount))
        return p.productTax->amount;
    if (p.taxId && taxRateTable) {
        const auto it = taxRateTable->constFind(*p.taxId);
        if (it != taxRateTable->constEnd())
            return *it;
    }
    return p.productTax ? p.productTax->amount : 0.0;
}

// Works on one unit and does not take a positive price below zero: 150 percent counts as 100, and
// a fixed 30 off a price of 20 gives 0. A zero or negative discount, or an unknown type, leaves
// the price as it is.
double CartItem::applyDiscount(double x) const
{
    const double v = lineDiscountValue;
    if (!counts(v))
        return x;
    if (lineDiscountType == kPercentage)
        return x * (1 - std::clamp(v / 100, 0.0, 1.0));
    if (lineDiscountType == kFixed)
        return std::max(x - v, 0.0);
    return x;
}

double CartItem::unitPriceAfterDiscount() const { return applyDiscount(unitPrice); }

// The price contains the tax, so it is divided rather than reduced by the percentage: 115 at 15
// percent gives 115 / 1.15 = 100.
double CartItem::unitPriceBeforeTaxAfterDiscount() const
{
    const double r = taxRatePercent();
    const double d = unitPriceAfterDiscount();
    return counts(r) ? d / (1 + r / 100) : d;
}

double CartItem::originalUnitPriceBeforeTax() const
{
    const double r = taxRatePercent();
    return counts(r) ? unitPrice / (1 + r / 100) : unitPrice;
}

// Covers the whole line, where applyDiscount covers one unit. At price 50 and quantity 3, a fixed
// 5 gives 15, and a fixed 60 would give 180 but is capped at the gross 150. A line with a negative
// gross has no discount amount.
double CartItem::calculatedLineDiscountAmount() const
{
    const double v = lineDiscountValue;
    if (!counts(v))
        return 0;
    const double gross = unitPrice * quantity;
    if (lineDiscountType == kPercentage)
        return counts(gross) ? gross * std::clamp(v / 100, 0.0, 1.0) : 0;
    if (lineDiscountType == kFixed) {
        // A negative gross would put the upper bound below the lower one.
        return std::clamp(v * quantity, 0.0, std::max(gross, 0.0));
    }
    return 0;
}

// The tax contained in the discounted price. At price 115, a fixed discount of 23, quantity 2 and
// 15 percent, the unit is 92 with tax and 80 without, so the tax is 184 - 160 = 24. A negative
// quantity gives 0.
double CartItem::calculatedLineTaxAmount() const
{
    if (!counts(taxRatePercent()))
        return 0;
    const double d = unitPriceAfterDiscount();
    return std::max(d * quantity - unitPriceBeforeTaxAfterDiscount() * quantity, 0.0);
}

double CartItem::lineSubtotal() const { return unitPriceAfterDiscount() * quantity; }

QJsonObject CartItem::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("product"), product ? product->toJson() : QJsonObject());
    o.insert(QStringLiteral("variation"), variation ? variation->toJson() : QJsonObject());
    o.insert(QStringLiteral("quantity"), quantity);
    o.insert(QStringLiteral("unitPrice"), unitPrice);
    o.insert(QStringLiteral("lineDiscountType"), lineDiscountType);
    o.insert(QStringLiteral("lineDiscountValue"), lineDiscountValue);
    o.insert(QStringLiteral("lineNote"), orNullValue(lineNote));
    o.insert(QStringLiteral("selectedSubUnitId"), orNullValue(selectedSubUnitId));
    o.insert(QStringLiteral("unitMultiplier"), unitMultiplier);
    return o;
}

// Product, variation, quantity and unit price are required, and the other keys have defaults. The
// multiplier falls back to 1, so that a line without one counts its quantity as base units.
CartItem CartItem::fromJson(const QJsonObject& json)
{
    CartItem item;
    // Product::fromJson reads numeric texts under the id keys as numbers.
    item.product = std::make_shared<const Product>(Product::fromJson(requiredMap(json, QStringLiteral("product"))));
    item.variation =
        std::make_shared<const VariationDetail>(VariationDetail::fromJson(requiredMap(json, QStringLiteral("variation"))));
    item.quantity = requiredNumber(json, QStringLiteral("quantity"));
    item.unitPrice = requiredNumber(json, QStringLiteral("unitPrice"));
    item.lineDiscountType = optionalText(json, QStringLiteral("lineDiscountType")).value_or(kFixed);
    item.lineDiscountValue = numberOr(json, QStringLiteral("lineDiscountValue"), 0.0);
    item.lineNote = optionalText(json, QStringLiteral("lineNote"));
    item.selectedSubUnitId = optionalTruncatedInt(json, QStringLiteral("selectedSubUnitId"));
    item.unitMultiplier = numberOr(json, QStringLiteral("unitMultiplier"), 1.0);
    return item;
}

bool CartItem::operator==(const CartItem& o) const
{
    // Equal pointers, including two nulls, settle it at once, and otherwise both must be set and
    // their contents equal. Lines sharing a record thus skip the deep comparison.
    const auto same = [](const auto& a, const auto& b) { return a == b || (a && b && *a == *b); };
    return quantity == o.quantity && unitPrice == o.unitPrice && lineDiscountType == o.lineDiscountType
           && lineDiscountValue == o.lineDiscountValue && lineNote == o.lineNote
           && selectedSubUnitId == o.selectedSubUnitId && unitMultiplier == o.unitMultiplier
           && same(variation, o.variation) && same(product, o.product) && same(taxRateTable, o.taxRateTable);
}

// The tax-rate table takes part in equality but not in the hash. Lines that differ only in it
// share a hash, which is allowed, since equal lines still hash alike. The same holds for an absent
// note and an empty one.
size_t qHash(const CartItem& item, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, item.product ? qHash(*item.product) : 0);
    seed = combine(seed, item.variation ? qHash(*item.variation) : 0);
    seed = combine(seed, item.quantity);
    seed = combine(seed, item.unitPrice);
    seed = combine(seed, item.lineDiscountType);
    seed = combine(seed, item.lineDiscountValue);
    seed = combine(seed, item.lineNote.value_or(QString()));
    seed = combine(seed, item.selectedSubUnitId.value_or(-1));
    return combine(seed, item.unitMultiplier);
}
