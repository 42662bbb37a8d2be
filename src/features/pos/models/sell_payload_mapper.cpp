/*
 * Builds the sale payload from a cart in one pass: it refuses a cart without items or customer,
 * works out the totals from unrounded values, maps each line to prices without tax, then adds the
 * order's own fields. Rounding happens on the way out, through round4 and fourDecimals, while
 * change and payment status are decided on the unrounded total. Optional fields are mostly left
 * out when they are absent, empty or zero, so a reader has to treat a missing key as no value.
 */
#include "features/pos/models/sell_payload_mapper.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/utils/formatters.h"
#include "core/json/json_readers.h"
#include "core/utils/app_exception.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

// Absent and empty text both leave the key out. A cleared sale note therefore gives no "sale_note"
// key, and SaleRequest::fromPayload leaves namesSaleNote false.
void putText(QJsonObject& o, const QString& key, const std::optional<QString>& v)
{
    if (v && !v->isEmpty())
        o.insert(key, *v);
}

void putInt(QJsonObject& o, const QString& key, const std::optional<int>& v)
{
    // Only an absent value is left out; 0 is written like any other number. That is why the
    // commission agent gets its own test for 0 further down.
    if (v)
        o.insert(key, *v);
}

} // namespace

double SellPayloadMapper::round4(double x) { return Formatters::round4(x); }

QString SellPayloadMapper::fourDecimals(double x) { return QString::number(round4(x), 'f', 4); }

QString SellPayloadMapper::paymentStatus(double total, double paid)
{
    // Covers totals around zero, whatever was paid. A negative total usually ends at the next
    // test: for -5 and nothing paid, 0 is at least -5.001, which gives "paid".
    if (std::abs(total) < 0.001)
        return QStringLiteral("paid");
    if (paid >= total - 0.001)
        return QStringLiteral("paid");
    if (paid > 0.001)
        return QStringLiteral("partial");
    return QStringLiteral("due");
}

double SellPayloadMapper::paidAmount(const QList<QJsonObject>& payments)
{
    double paid = 0;
    // An amount that cannot be read adds 0 instead of stopping the sum.
    for (const QJsonObject& p : payments)
        paid += doubleFromString(p.value(QStringLiteral("amount"))).value_or(0.0);
    return paid;
}

QJsonObject SellPayloadMapper::fromCartState(const CartState& cart, const std::optional<QString>& invoiceNo,
                                             int locationId, const QString& status)
{
    if (cart.items.isEmpty())
        throw l10n::failure([](const S& s) { return s.pos_failure_emptyCart(); });
    // The contact id below dereferences the customer, so this check has to stay ahead of it.
    if (!cart.customer)
        throw l10n::failure([](const S& s) { return s.pos_failure_selectCustomerForData(); });

    const QList<QJsonObject> payments = cart.payments.value_or(QList<QJsonObject>());
    const double finalTotal = cart.finalTotal();
    const double paid = paidAmount(payments);
    // Never negative: 50 paid on 42.5 gives 7.5, and 40 paid gives 0, which leaves "change_return"
    // out.
    const double change = std::max(paid - finalTotal, 0.0);

    QJsonArray products;
    for (const CartItem& item : cart.items) {
        const double r = item.taxRatePercent();
        // Rounded first, because the discount and the tax below are computed from this figure and
        // it goes out as "unit_price"; the three then agree with each other to four decimals.
        const double u = round4(item.originalUnitPriceBeforeTax());
        const double v = item.lineDiscountValue;
        double d = 0;
        if (v > 0) {
            if (item.lineDiscountType == CartItem::kPercentage) {
                // Anything above 100 percent is taken as 100, so the discount cannot exceed the
                // price. With 12.5 percent on 80, d is 10.
                d = round4(std::clamp(v, 0.0, 100.0) / 100 * u);
            } else if (item.lineDiscountType == CartItem::kFixed) {
                // Capped at the unit price, as the cart caps it: the server's
                // total then matches the cart's.
                const double perUnit = std::min(v, std::max(item.unitPrice, 0.0));
                // A fixed discount is entered with tax included, so the tax is divided out: 11 at
                // a rate of 10 percent becomes 11 / 1.1 = 10.
                d = round4(r > 0 ? perUnit / (1 + r / 100) : perUnit);
            }
            // Any other type is no discount in the cart, and none here.
        }
        // The tax is what remains between the cart's discounted price and the rounded net price,
        // not rate times net, so net plus tax comes back to the cart's price. With u 100, d 10 and
        // a discounted price of 99, it is 9. The lower bound of 0 absorbs a small negative left by
        // rounding.
        const double itemTax = r > 0 ? std::max(round4(item.unitPriceAfterDiscount() - (u - d)), 0.0) : 0.0;

        QJsonObject line;
        line.insert(QStringLiteral("product_id"), item.product->id);
        line.insert(QStringLiteral("variation_id"), item.variation->id);
        line.insert(QStringLiteral("quantity"), item.quantity);
        line.insert(QStringLiteral("unit_price"), fourDecimals(u));
        if (d > 0) {
            line.insert(QStringLiteral("line_discount_amount"), fourDecimals(d));
            // A percentage has already become an amount per unit in d, so the type sent is fixed
            // in both cases.
            line.insert(QStringLiteral("line_discount_type"), CartItem::kFixed);
        }
        putInt(line, QStringLiteral("tax_rate_id"), item.product->taxId);
        if (itemTax > 0)
            line.insert(QStringLiteral("item_tax"), fourDecimals(itemTax));
        putText(line, QStringLiteral("sell_line_note"), item.lineNote);
        putInt(line, QStringLiteral("sub_unit_id"), item.selectedSubUnitId);
        products.append(line);
    }

    QJsonObject o;
    putText(o, QStringLiteral("invoice_no"), invoiceNo);
    o.insert(QStringLiteral("location_id"), locationId);
    o.insert(QStringLiteral("contact_id"), qint64(cart.customer->id));
    // Local time of the mapping, without a zone, not the time the cart was started.
    o.insert(QStringLiteral("transaction_date"),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("products"), products);
    QJsonArray paymentList;
    for (const QJsonObject& p : payments)
        paymentList.append(p);
    // Inserted even when empty, so a sale on account carries an empty list and not a missing key.
    o.insert(QStringLiteral("payments"), paymentList);
    if (cart.overallDiscountValue > 0) {
        if (cart.overallDiscountType == CartItem::kFixed) {
            // Capped at the subtotal, as the cart caps it.
            o.insert(QStringLiteral("discount_type"), CartItem::kFixed);
            o.insert(QStringLiteral("discount_amount"), fourDecimals(cart.overallDiscountAmount()));
        } else if (cart.overallDiscountType == CartItem::kPercentage && cart.totalItemTax() > 0) {
            // When the lines carry tax, the percentage is sent as the amount the cart computed, so
            // the receiver does not have to apply it to a base of its own.
            o.insert(QStringLiteral("discount_type"), CartItem::kFixed);
            o.insert(QStringLiteral("discount_amount"), fourDecimals(cart.overallDiscountAmount()));
        } else {
            o.insert(QStringLiteral("discount_type"), cart.overallDiscountType);
            // Reached by a percentage on lines without tax, or by a type that is neither of the
            // two. A percentage stays a percentage here, and 150 goes out as "100.0000".
            const double value = cart.overallDiscountType == CartItem::kPercentage
                                     ? std::min(cart.overallDiscountValue, 100.0)
                                     : cart.overallDiscountValue;
            o.insert(QStringLiteral("discount_amount"), fourDecimals(value));
        }
    }
    putInt(o, QStringLiteral("tax_rate_id"), cart.overallTaxId);
    if (cart.shippingCharges > 0)
        o.insert(QStringLiteral("shipping_charges"), fourDecimals(cart.shippingCharges));
    if (cart.packingCharges > 0)
        o.insert(QStringLiteral("packing_charge"), fourDecimals(cart.packingCharges));
    putText(o, QStringLiteral("sale_note"), cart.saleNote);
    putText(o, QStringLiteral("staff_note"), cart.staffNote);
    // An agent made here and not sent yet goes as its negated local id, which
    // the sale's replay turns into the agent's server id.
    if (cart.commissionAgentId && *cart.commissionAgentId != 0)
        putInt(o, QStringLiteral("commission_agent"), cart.commissionAgentId);
    putInt(o, QStringLiteral("service_staff_id"), cart.serviceStaffId);
    putInt(o, QStringLiteral("selling_price_group_id"), cart.sellingPriceGroupId);
    // A rate of 1 is the cart's default and is left out. Unlike the money fields, the rate goes as
    // a number and is not rounded.
    if (cart.exchangeRate != 1.0)
        o.insert(QStringLiteral("exchange_rate"), cart.exchangeRate);
    if (change > 0)
        o.insert(QStringLiteral("change_return"), fourDecimals(change));
    putText(o, QStringLiteral("shipping_details"), cart.shippingDetails);
    putText(o, QStringLiteral("shipping_address"), cart.shippingAddress);
    putText(o, QStringLiteral("shipping_status"), cart.shippingStatus);
    putText(o, QStringLiteral("delivered_to"), cart.deliveredTo);
    o.insert(QStringLiteral("final_total"), fourDecimals(finalTotal));
    // Uses the unrounded total, so the 0.001 tolerance is applied to the cart's own figure and not
    // to the text above.
    o.insert(QStringLiteral("payment_status"), paymentStatus(finalTotal, paid));

    logger().info(QStringLiteral("Mapped Sell Data for API (via Mapper): ")
                  + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    return o;
}
