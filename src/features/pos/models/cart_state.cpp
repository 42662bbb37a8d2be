/*
 * Adds up the cart's lines into its totals and converts the whole cart to and from JSON. The
 * amounts build on each other: gross, less line discounts, less the overall discount, plus the
 * overall tax and the charges. Prices already contain the item tax, so it is reported but not
 * added to the final total. Every total is computed from the lines on each call, so nothing needs
 * refreshing after a change. Reading JSON restores the stored fields but not the tax-rate table of
 * the lines.
 */
#include "features/pos/models/cart_state.h"

#include "core/json/json_readers.h"
#include "features/pos/models/cart_json.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>

namespace {

using cart_json::counts;
using cart_json::numberOr;
using cart_json::optionalText;

// Absent and null both mean no value, and a fraction is cut off toward zero: 7.9 reads as 7.
std::optional<int> optionalInt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw JsonReadError(key, QStringLiteral("expected a number"));
    return int(v.toDouble());
}

// Absent and null throw here as well, so a caller that accepts them must test for them first.
QJsonArray listOf(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        throw JsonReadError(key, QStringLiteral("expected a list"));
    return v.toArray();
}

template <class T>
QJsonValue orNull(const std::optional<T>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

// Gathers in one pass what overallTaxAmount needs. Gross and line discount must follow the same
// formulas as subtotalBeforeDiscounts and totalLineDiscount, because the tax divides a discount
// based on those methods by a base taken from these sums.
CartState::Totals CartState::sums() const
{
    Totals t;
    for (const CartItem& item : items) {
        t.gross += item.unitPrice * item.quantity;
        t.lineDiscount += item.calculatedLineDiscountAmount();
        t.taxFreeAfterDiscount += item.unitPriceBeforeTaxAfterDiscount() * item.quantity;
        t.itemTax += item.calculatedLineTaxAmount();
    }
    return t;
}

double CartState::subtotalBeforeDiscounts() const
{
    double sum = 0;
    for (const CartItem& item : items)
        sum += item.unitPrice * item.quantity;
    return sum;
}

double CartState::totalLineDiscount() const
{
    double sum = 0;
    for (const CartItem& item : items)
        sum += item.calculatedLineDiscountAmount();
    return sum;
}

double CartState::subtotalAfterLineDiscounts() const { return subtotalBeforeDiscounts() - totalLineDiscount(); }

// A type other than fixed is read as a percentage, unlike the line discount, which ignores unknown
// types. On a subtotal of 200, 10 percent gives 20 and a fixed 250 is capped at 200.
double CartState::overallDiscountAmount() const
{
    if (!counts(overallDiscountValue))
        return 0;
    const double b = subtotalAfterLineDiscounts();
    const double raw = overallDiscountType == CartItem::kFixed ? overallDiscountValue : overallDiscountValue / 100 * b;
    // Raising a negative subtotal to 0 keeps the upper bound from falling below the lower one,
    // which std::clamp does not allow.
    return std::clamp(raw, 0.0, std::max(b, 0.0));
}

double CartState::subtotalAfterOverallDiscount() const { return subtotalAfterLineDiscounts() - overallDiscountAmount(); }

// Taxes the tax-free value of the lines, reduced by the share that the overall discount takes from
// the tax-included subtotal. With a subtotal of 230, a tax-free value of 200, a discount of 23 and
// 10 percent tax, the share is 0.1, the base 180 and the tax 18. Both a positive percentage and a
// tax id are needed.
double CartState::overallTaxAmount() const
{
    if (!counts(overallTaxPercent) || !overallTaxId)
        return 0;
    const Totals t = sums();
    const double b = t.gross - t.lineDiscount;
    // Without a positive subtotal there is no share to divide out, so the tax-free value is taxed
    // unreduced. This also prevents a division by zero.
    if (!counts(b))
        return t.taxFreeAfterDiscount * overallTaxPercent / 100;
    return t.taxFreeAfterDiscount * (1 - std::clamp(overallDiscountAmount() / b, 0.0, 1.0)) * overallTaxPercent / 100;
}

double CartState::totalItemTax() const
{
    double sum = 0;
    for (const CartItem& item : items)
        sum += item.calculatedLineTaxAmount();
    return sum;
}

// For reporting: the item part is already inside the prices, so adding this sum to finalTotal
// would count it twice.
double CartState::totalTax() const { return totalItemTax() + overallTaxAmount(); }

// Only the overall tax comes on top. A subtotal of 230 less a discount of 23, plus 18 tax and 10
// shipping, gives 235. A negative result becomes 0.
double CartState::finalTotal() const
{
    return std::max(subtotalAfterOverallDiscount() + overallTaxAmount() + shippingCharges + packingCharges, 0.0);
}

// One variation can stand on several lines in different units, so the sum is in base units: 2
// units of 12 and 3 single ones give 27. Id 0 matches the lines without a variation.
double CartState::baseQuantityOf(int variationId) const
{
    double sum = 0;
    for (const CartItem& item : items)
        if (item.variationId() == variationId)
            sum += item.baseQuantity();
    return sum;
}

// Returns the first matching line, or null. The pointer refers into the items list and must not be
// kept across a change to it.
const CartItem* CartState::lineOf(int variationId) const
{
    for (const CartItem& item : items)
        if (item.variationId() == variationId)
            return &item;
    return nullptr;
}

// Absent values are written as null, so the set of keys is the same for every cart.
QJsonObject CartState::toJson() const
{
    QJsonObject o;
    QJsonArray lines;
    for (const CartItem& item : items)
        lines.append(item.toJson());
    o.insert(QStringLiteral("items"), lines);
    o.insert(QStringLiteral("customer"), customer ? QJsonValue(customer->toJson()) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("saleNote"), orNull(saleNote));
    o.insert(QStringLiteral("overallDiscountType"), overallDiscountType);
    o.insert(QStringLiteral("overallDiscountValue"), overallDiscountValue);
    o.insert(QStringLiteral("overallTaxId"), orNull(overallTaxId));
    o.insert(QStringLiteral("overallTaxPercent"), overallTaxPercent);
    o.insert(QStringLiteral("shippingCharges"), shippingCharges);
    o.insert(QStringLiteral("packingCharges"), packingCharges);
    o.insert(QStringLiteral("shippingDetails"), orNull(shippingDetails));
    o.insert(QStringLiteral("shippingAddress"), orNull(shippingAddress));
    o.insert(QStringLiteral("shippingStatus"), orNull(shippingStatus));
    o.insert(QStringLiteral("deliveredTo"), orNull(deliveredTo));
    // No payments and an empty list of payments are written differently, and fromJson keeps them
    // apart.
    if (payments) {
        QJsonArray list;
        for (const QJsonObject& p : *payments)
            list.append(p);
        o.insert(QStringLiteral("payments"), list);
    } else {
        o.insert(QStringLiteral("payments"), QJsonValue(QJsonValue::Null));
    }
    o.insert(QStringLiteral("staffNote"), orNull(staffNote));
    o.insert(QStringLiteral("commissionAgentId"), orNull(commissionAgentId));
    o.insert(QStringLiteral("serviceStaffId"), orNull(serviceStaffId));
    o.insert(QStringLiteral("sellingPriceGroupId"), orNull(sellingPriceGroupId));
    o.insert(QStringLiteral("exchangeRate"), exchangeRate);
    o.insert(QStringLiteral("originallyPaidAmount"), originallyPaidAmount);
    return o;
}

// Every key may be absent, so an empty object gives a cart without lines, but a value of the wrong
// type throws. The state is built locally, so a failed read leaves no half-filled cart behind.
CartState CartState::fromJson(const QJsonObject& json)
{
    CartState s;
    const QJsonValue itemsValue = json.value(QStringLiteral("items"));
    if (!itemsValue.isUndefined() && !itemsValue.isNull()) {
        for (const QJsonValue& v : listOf(json, QStringLiteral("items"))) {
            if (!v.isObject())
                throw JsonReadError(QStringLiteral("items"), QStringLiteral("expected a list of maps"));
            // The line arrives without a tax-rate table. Until one is set, a product whose rate
            // comes from the table counts as untaxed.
            s.items.append(CartItem::fromJson(v.toObject()));
        }
    }
    const QJsonValue customer = json.value(QStringLiteral("customer"));
    if (!customer.isUndefined() && !customer.isNull()) {
        if (!customer.isObject())
            throw JsonReadError(QStringLiteral("customer"), QStringLiteral("expected a map"));
        s.customer = Contact::fromJson(Contact::normalizeKeys(customer.toObject()));
    }
    s.saleNote = optionalText(json, QStringLiteral("saleNote"));
    s.overallDiscountType = optionalText(json, QStringLiteral("overallDiscountType")).value_or(CartItem::kFixed);
    s.overallDiscountValue = numberOr(json, QStringLiteral("overallDiscountValue"), 0);
    s.overallTaxId = optionalInt(json, QStringLiteral("overallTaxId"));
    s.overallTaxPercent = numberOr(json, QStringLiteral("overallTaxPercent"), 0);
    s.shippingCharges = numberOr(json, QStringLiteral("shippingCharges"), 0);
    s.packingCharges = numberOr(json, QStringLiteral("packingCharges"), 0);
    s.shippingDetails = optionalText(json, QStringLiteral("shippingDetails"));
    s.shippingAddress = optionalText(json, QStringLiteral("shippingAddress"));
    s.shippingStatus = optionalText(json, QStringLiteral("shippingStatus"));
    s.deliveredTo = optionalText(json, QStringLiteral("deliveredTo"));
    const QJsonValue payments = json.value(QStringLiteral("payments"));
    if (!payments.isUndefined() && !payments.isNull()) {
        QList<QJsonObject> list;
        for (const QJsonValue& v : listOf(json, QStringLiteral("payments"))) {
            if (!v.isObject())
                throw JsonReadError(QStringLiteral("payments"), QStringLiteral("expected a list of maps"));
            list.append(v.toObject());
        }
        s.payments = list;
    }
    s.staffNote = optionalText(json, QStringLiteral("staffNote"));
    s.commissionAgentId = optionalInt(json, QStringLiteral("commissionAgentId"));
    s.serviceStaffId = optionalInt(json, QStringLiteral("serviceStaffId"));
    s.sellingPriceGroupId = optionalInt(json, QStringLiteral("sellingPriceGroupId"));
    // The exchange rate falls back to 1, not to 0 like the amounts.
    s.exchangeRate = numberOr(json, QStringLiteral("exchangeRate"), 1);
    s.originallyPaidAmount = numberOr(json, QStringLiteral("originallyPaidAmount"), 0);
    return s;
}

// Notes, shipping texts, the commission agent and the service staff are left out, so carts
// differing only in those share a hash and must be told apart by comparison. Line order affects
// the result. A field may be added only if equality compares it too, or equal carts could hash
// differently.
size_t qHash(const CartState& s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    for (const CartItem& item : s.items)
        seed = combine(seed, qHash(item));
    seed = combine(seed, s.customer ? qHash(*s.customer) : 0);
    seed = combine(seed, s.overallDiscountType);
    seed = combine(seed, s.overallDiscountValue);
    seed = combine(seed, s.overallTaxId.value_or(-1));
    seed = combine(seed, s.overallTaxPercent);
    seed = combine(seed, s.shippingCharges);
    seed = combine(seed, s.packingCharges);
    if (s.payments)
        for (const QJsonObject& p : *s.payments)
            seed = combine(seed, qHash(p));
    seed = combine(seed, s.sellingPriceGroupId.value_or(-1));
    seed = combine(seed, s.exchangeRate);
    return combine(seed, s.originallyPaidAmount);
}
