/*
 * Reads a sale's JSON body into typed fields and keeps that body beside them. Small helpers read
 * one key each and give none for an absent or null value; fromPayload then decides for each field
 * whether none stays or a default takes its place. setReference and dropInvoiceNumber edit the
 * body afterwards, while paid and paymentStatus work from the typed fields alone.
 */
#include "features/pos/models/sale_request.h"

#include "core/json/json_readers.h"

#include <QJsonArray>

namespace {

bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

std::optional<double> num(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return absent(v) ? std::nullopt : doubleFromString(v);
}

std::optional<qint64> integer(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v))
        return std::nullopt;
    const std::optional<int> i = intFromString(v);
    return i ? std::optional<qint64>(*i) : std::nullopt;
}

std::optional<QString> text(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return absent(v) ? std::nullopt : jsonStringParser(v);
}

std::optional<QDateTime> dateTime(const QJsonObject& o, const char* key)
{
    const std::optional<QString> t = text(o, key);
    if (!t)
        return std::nullopt;
    // The format the payload mapper writes is tried first, then ISO 8601. Text in neither form
    // gives none, so callers do not meet an invalid date.
    QDateTime d = QDateTime::fromString(*t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(*t, Qt::ISODateWithMs);
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

QList<QJsonObject> maps(const QJsonObject& o, const char* key)
{
    QList<QJsonObject> out;
    // A missing key or a value that is no array gives an empty list. Entries that are not maps are
    // skipped, so the result can be shorter than the array.
    for (const QJsonValue& v : o.value(QLatin1String(key)).toArray())
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

} // namespace

SaleRequest SaleRequest::fromPayload(const QJsonObject& payload)
{
    SaleRequest s;
    s.contactId = integer(payload, "contact_id");
    s.locationId = integer(payload, "location_id").value_or(0);
    s.status = text(payload, "status").value_or(QStringLiteral("final"));
    const QJsonValue q = payload.value(QStringLiteral("is_quotation"));
    // The status has to be read before this. The flag counts as true, 1 or "1"; a conversion that
    // does not fit the value's kind gives false, 0 or empty text, so the text "true" does not
    // count.
    s.isQuotation = s.status == QLatin1String("quotation")
                    || (!absent(q) && (q.toBool() || q.toInt() == 1 || q.toString() == QLatin1String("1")));
    const QJsonValue reference = payload.value(QStringLiteral("terminal_invoice_no"));
    s.reference = reference.isString() ? reference.toString() : QString();
    s.transactionDate = dateTime(payload, "transaction_date");
    s.totalBeforeTax = num(payload, "total_before_tax");
    s.discountAmount = num(payload, "discount_amount");
    s.discountType = text(payload, "discount_type");
    s.taxAmount = num(payload, "tax_amount");
    // "tax_rate_id" wins, and "tax_id" is used only when the first gives no integer: 3 and 5 give
    // 3, null and 5 give 5. The lines below follow the same order.
    s.taxId = integer(payload, "tax_rate_id") ? integer(payload, "tax_rate_id") : integer(payload, "tax_id");
    s.shippingCharges = num(payload, "shipping_charges");
    s.packingCharge = num(payload, "packing_charge");
    s.finalTotal = num(payload, "final_total").value_or(0.0);
    s.saleNote = text(payload, "sale_note");
    s.staffNote = text(payload, "staff_note");
    s.shippingDetails = text(payload, "shipping_details");
    s.shippingAddress = text(payload, "shipping_address");
    s.shippingStatus = text(payload, "shipping_status");
    s.deliveredTo = text(payload, "delivered_to");
    s.createdBy = integer(payload, "created_by");
    s.commissionAgent = integer(payload, "commission_agent");
    // saleNote is none both for null and for a missing key, so the key itself is looked up to tell
    // the two apart.
    s.namesSaleNote = payload.contains(QStringLiteral("sale_note"));
    for (const QJsonObject& p : maps(payload, "products")) {
        Line l;
        l.productId = integer(p, "product_id");
        l.variationId = integer(p, "variation_id").value_or(0);
        l.quantity = num(p, "quantity").value_or(0.0);
        l.unitPrice = num(p, "unit_price");
        l.unitPriceBeforeDiscount = num(p, "unit_price_before_discount");
        l.unitPriceIncTax = num(p, "unit_price_inc_tax");
        l.lineDiscountAmount = num(p, "line_discount_amount");
        l.lineDiscountType = text(p, "line_discount_type");
        l.itemTax = num(p, "item_tax");
        l.taxId = integer(p, "tax_rate_id") ? integer(p, "tax_rate_id") : integer(p, "tax_id");
        l.sellLineNote = text(p, "sell_line_note");
        l.subUnitId = integer(p, "sub_unit_id");
        s.lines.append(l);
    }
    for (const QJsonObject& p : maps(payload, "payments")) {
        Payment pay;
        pay.amount = num(p, "amount").value_or(0.0);
        pay.method = text(p, "method").value_or(QStringLiteral("unknown"));
        pay.paidOn = dateTime(p, "paid_on");
        s.payments.append(pay);
    }
    // Kept whole, so keys without a typed field, such as "exchange_rate", stay in the body.
    s.payload = payload;
    return s;
}

void SaleRequest::setReference(const QString& value)
{
    reference = value;
    payload.insert(QStringLiteral("terminal_invoice_no"), value);
}

// No typed field mirrors this key, so only the body changes; removing a key that is not there does
// nothing.
void SaleRequest::dropInvoiceNumber() { payload.remove(QStringLiteral("invoice_no")); }

double SaleRequest::paid() const
{
    double paid = 0;
    for (const Payment& p : payments)
        paid += p.amount;
    return paid;
}

QString SaleRequest::paymentStatus() const
{
    // Written as a negation, the test also holds for NaN. A total of zero or below counts as paid
    // whatever the payments are.
    if (!(finalTotal > 0.001))
        return QStringLiteral("paid");
    const double sum = paid();
    // For a total of 10, payments of 9.9995 give "paid", 4 gives "partial" and 0.0005 gives "due".
    if (sum >= finalTotal - 0.001)
        return QStringLiteral("paid");
    return sum > 0.001 ? QStringLiteral("partial") : QStringLiteral("due");
}
