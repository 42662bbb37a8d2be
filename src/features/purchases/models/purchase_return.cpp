/*
 * Converts purchase returns and their lines from and to JSON, and prices what goes back to the
 * supplier. Reading is strict about types: an absent or null optional key becomes an empty
 * optional, while a value of the wrong type throws JsonReadError. For pricing, purchaseOrderTerms
 * reduces a purchase to two ratios, withOrderTerms turns them into paid unit figures on each line,
 * and purchaseReturnTotals and purchaseReturnRequest read those through returnUnitPrice and
 * returnUnitTax. The terms therefore have to be applied before totals or a request are built, or
 * the lines fall back to their listed price and own tax.
 */
#include "features/purchases/models/purchase_return.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "core/utils/formatters.h"
#include "features/purchases/models/purchase_records.h"

#include <QJsonArray>

namespace {

// Base of the numeric readers. A missing key and an explicit null both count as absent, but a
// number held in a string, such as "12.5", throws instead of being converted.
std::optional<double> optReal(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw JsonReadError(QLatin1String(key), QStringLiteral("is not a number"));
    return v.toDouble();
}

// Integers pass through double, so they are exact only up to 2^53, and a fractional part is cut
// off toward zero: 7.9 reads as 7.
std::optional<qint64> optInt(const QJsonObject& o, const char* key)
{
    const std::optional<double> d = optReal(o, key);
    return d ? std::optional<qint64>(qint64(*d)) : std::nullopt;
}

std::optional<QString> optText(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw JsonReadError(QLatin1String(key), QStringLiteral("is not a text"));
    return v.toString();
}

// For keys a record cannot do without: null is refused just like a missing key.
double reqReal(const QJsonObject& o, const char* key)
{
    const std::optional<double> d = optReal(o, key);
    if (!d)
        throw JsonReadError(QLatin1String(key), QStringLiteral("is missing"));
    return *d;
}

// Absent or null gives an empty optional, but text that is present and unreadable throws, so a bad
// date is not mistaken for no date.
std::optional<QDateTime> optDate(const QJsonObject& o, const char* key)
{
    const std::optional<QString> t = optText(o, key);
    if (!t)
        return std::nullopt;
    QDateTime d = QDateTime::fromString(*t, Qt::ISODateWithMs);
    // Second attempt for text that separates date and time with a space: it is swapped for the "T"
    // of the ISO form on a copy, leaving the text read from the JSON as it was.
    if (!d.isValid())
        d = QDateTime::fromString(QString(*t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    if (!d.isValid())
        throw JsonReadError(QLatin1String(key), QStringLiteral("is not a date-time"));
    return d;
}

// An empty array gives an empty list, not an absent one, and putLines keeps that difference when
// writing. One bad line fails the whole list, because the exception from
// PurchaseReturnLine::fromJson is not caught here.
std::optional<QList<PurchaseReturnLine>> optLines(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isArray())
        throw JsonReadError(QLatin1String(key), QStringLiteral("is not a list"));
    QList<PurchaseReturnLine> lines;
    // An element that is not an object turns into an empty object here, so it is rejected by
    // fromJson for its missing "productId".
    for (const QJsonValue& l : v.toArray())
        lines.append(PurchaseReturnLine::fromJson(l.toObject()));
    return lines;
}

// Writes nothing for an empty optional, so the key is left out and reads back as absent. Used for
// numbers and texts; integers are cast to double at their call sites, matching how optInt reads
// them.
template <class T>
void put(QJsonObject& o, const char* key, const std::optional<T>& v)
{
    if (v)
        o.insert(QLatin1String(key), QJsonValue(*v));
}

void putDate(QJsonObject& o, const char* key, const std::optional<QDateTime>& v)
{
    if (v)
        o.insert(QLatin1String(key), v->toString(Qt::ISODateWithMs));
}

void putLines(QJsonObject& o, const char* key, const std::optional<QList<PurchaseReturnLine>>& lines)
{
    if (!lines)
        return;
    QJsonArray a;
    for (const PurchaseReturnLine& l : *lines)
        a.append(l.toJson());
    o.insert(QLatin1String(key), a);
}

} // namespace

// The server's figure wins whenever it is present, even when it is 0. Otherwise missing parts
// count as 0: 10 ordered, 3 sold, 1 adjusted and 2 returned before leave 4. The result is not
// clamped, so callers must expect a negative value.
double PurchaseReturnLine::calculatedQuantityReturnable() const
{
    if (quantityReturnable)
        return *quantityReturnable;
    return quantityOrdered.value_or(0.0) - quantitySold.value_or(0.0) - quantityAdjusted.value_or(0.0)
           - quantityReturnedPreviously.value_or(0.0);
}

// A line tax of 15 over 10 ordered gives 1.5 a unit. An absent quantity counts as 1, which makes
// the whole line tax the tax of one unit; only a quantity of exactly 0 takes the early exit.
double PurchaseReturnLine::unitTax() const
{
    const double ordered = quantityOrdered.value_or(1.0);
    if (ordered == 0.0)
        return 0.0;
    return itemTax.value_or(0.0) / ordered;
}

// Rounded here, before any multiplication, so that the unit price sent in a request is the same
// number the totals are summed from.
double PurchaseReturnLine::returnUnitPrice() const { return Formatters::round4(paidUnitPrice.value_or(purchasePriceIncTax)); }

double PurchaseReturnLine::returnUnitTax() const { return Formatters::round4(paidUnitTax.value_or(unitTax())); }

// The return quantity and the paid unit figures keep their defaults after reading; they have to be
// filled in before the line is totalled.
PurchaseReturnLine PurchaseReturnLine::fromJson(const QJsonObject& o)
{
    PurchaseReturnLine l;
    l.id = optInt(o, "id");
    l.productId = qint64(reqReal(o, "productId"));
    l.variationId = qint64(reqReal(o, "variationId"));
    l.productName = optText(o, "productName");
    l.productSku = optText(o, "productSku");
    l.quantity = optReal(o, "quantity");
    l.quantityOrdered = optReal(o, "quantityOrdered");
    l.purchasePriceIncTax = reqReal(o, "purchasePriceIncTax");
    l.itemTax = optReal(o, "itemTax");
    l.taxId = optInt(o, "taxId");
    l.subUnitId = optInt(o, "subUnitId");
    l.subUnitName = optText(o, "subUnitName");
    l.baseUnitMultiplier = optReal(o, "baseUnitMultiplier");
    l.quantitySold = optReal(o, "quantitySold");
    l.quantityAdjusted = optReal(o, "quantityAdjusted");
    l.quantityReturnedPreviously = optReal(o, "quantityReturnedPreviously");
    l.quantityReturnable = optReal(o, "quantityReturnable");
    l.stockAvailable = optReal(o, "stockAvailable");
    l.lotNumber = optText(o, "lotNumber");
    l.mfgDate = optText(o, "mfgDate");
    l.expDate = optText(o, "exp_date");
    return l;
}

// A line with a return quantity or paid unit figures set does not compare equal to its copy read
// back from this JSON, since operator== covers those members too.
QJsonObject PurchaseReturnLine::toJson() const
{
    QJsonObject o;
    if (id)
        o.insert(QStringLiteral("id"), double(*id));
    o.insert(QStringLiteral("productId"), double(productId));
    o.insert(QStringLiteral("variationId"), double(variationId));
    put(o, "productName", productName);
    put(o, "productSku", productSku);
    put(o, "quantity", quantity);
    put(o, "quantityOrdered", quantityOrdered);
    o.insert(QStringLiteral("purchasePriceIncTax"), purchasePriceIncTax);
    put(o, "itemTax", itemTax);
    if (taxId)
        o.insert(QStringLiteral("taxId"), double(*taxId));
    if (subUnitId)
        o.insert(QStringLiteral("subUnitId"), double(*subUnitId));
    put(o, "subUnitName", subUnitName);
    put(o, "baseUnitMultiplier", baseUnitMultiplier);
    put(o, "quantitySold", quantitySold);
    put(o, "quantityAdjusted", quantityAdjusted);
    put(o, "quantityReturnedPreviously", quantityReturnedPreviously);
    put(o, "quantityReturnable", quantityReturnable);
    put(o, "stockAvailable", stockAvailable);
    put(o, "lotNumber", lotNumber);
    put(o, "mfgDate", mfgDate);
    put(o, "exp_date", expDate);
    return o;
}

PurchaseReturn PurchaseReturn::fromJson(const QJsonObject& o)
{
    PurchaseReturn r;
    r.id = qint64(reqReal(o, "id"));
    r.businessId = optInt(o, "businessId");
    r.locationId = optInt(o, "locationId");
    r.locationName = optText(o, "locationName");
    r.contactId = optInt(o, "contactId");
    r.supplierName = optText(o, "supplierName");
    r.supplierBusinessName = optText(o, "supplierBusinessName");
    r.refNo = optText(o, "refNo");
    // optDate reports a missing date as an empty optional, so this required key needs its own
    // check.
    const std::optional<QDateTime> date = optDate(o, "transactionDate");
    if (!date)
        throw JsonReadError(QStringLiteral("transactionDate"), QStringLiteral("is missing"));
    r.transactionDate = *date;
    r.status = optText(o, "status");
    r.paymentStatus = optText(o, "paymentStatus");
    r.paymentStatusLabel = optText(o, "paymentStatusLabel");
    r.finalTotal = optReal(o, "finalTotal");
    r.taxAmount = optReal(o, "taxAmount");
    r.taxId = optInt(o, "taxId");
    r.taxName = optText(o, "taxName");
    r.totalBeforeTax = optReal(o, "totalBeforeTax");
    r.returnParentId = optInt(o, "returnParentId");
    r.parentPurchaseRefNo = optText(o, "parentPurchaseRefNo");
    r.createdBy = optInt(o, "createdBy");
    r.createdAt = optDate(o, "createdAt");
    r.updatedAt = optDate(o, "updatedAt");
    r.purchaseLines = optLines(o, "purchaseLines");
    r.originalPurchaseLinesForReturn = optLines(o, "originalPurchaseLinesForReturn");
    r.amountPaid = optReal(o, "amountPaid");
    r.paymentDue = optReal(o, "paymentDue");
    return r;
}

QJsonObject PurchaseReturn::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), double(id));
    auto putInt = [&o](const char* key, const std::optional<qint64>& v) {
        if (v)
            o.insert(QLatin1String(key), double(*v));
    };
    putInt("businessId", businessId);
    putInt("locationId", locationId);
    put(o, "locationName", locationName);
    putInt("contactId", contactId);
    put(o, "supplierName", supplierName);
    put(o, "supplierBusinessName", supplierBusinessName);
    put(o, "refNo", refNo);
    o.insert(QStringLiteral("transactionDate"), transactionDate.toString(Qt::ISODateWithMs));
    put(o, "status", status);
    put(o, "paymentStatus", paymentStatus);
    put(o, "paymentStatusLabel", paymentStatusLabel);
    put(o, "finalTotal", finalTotal);
    put(o, "taxAmount", taxAmount);
    putInt("taxId", taxId);
    put(o, "taxName", taxName);
    put(o, "totalBeforeTax", totalBeforeTax);
    putInt("returnParentId", returnParentId);
    put(o, "parentPurchaseRefNo", parentPurchaseRefNo);
    putInt("createdBy", createdBy);
    putDate(o, "createdAt", createdAt);
    putDate(o, "updatedAt", updatedAt);
    putLines(o, "purchaseLines", purchaseLines);
    putLines(o, "originalPurchaseLinesForReturn", originalPurchaseLinesForReturn);
    put(o, "amountPaid", amountPaid);
    put(o, "paymentDue", paymentDue);
    return o;
}

// Example: 10 units at 11 including 1 tax each give gross 110 and line tax 10. With a purchase tax
// of 21, a total of 126 and shipping of 5, goods are 121 and order tax is 11, so orderTaxShare is
// 0.1 and priceShare is 121 / 110 = 1.1. A total of 115 would give a priceShare of 1.0 instead,
// the discount cancelling the order tax.
PurchaseOrderTerms purchaseOrderTerms(const PurchaseData& p)
{
    // These amounts arrive as optional text; absent or unparsable text counts as 0.
    const auto amount = [](const std::optional<QString>& text) {
        return text ? Formatters::parseDecimal(*text).value_or(0.0) : 0.0;
    };
    double gross = 0.0;
    double lineTax = 0.0;
    for (const PurchaseLine& l : p.purchaseLines) {
        gross += l.quantity * amount(l.purchasePriceIncTax);
        lineTax += l.quantity * l.itemTax.value_or(0.0);
    }
    PurchaseOrderTerms terms;
    // Written as a negation so that NaN is caught along with zero and negative sums. The default
    // terms, 1 and 0, then leave prices unchanged and avoid the divisions below.
    if (!(gross > 0.0))
        return terms;
    const double goods = std::max(0.0, p.finalTotal - amount(p.shippingCharges));
    // Must be set before priceShare, whose upper limit uses it. The clamp keeps the share at 0
    // when the lines carry more tax than the purchase as a whole.
    terms.orderTaxShare = std::max(0.0, p.taxAmount - lineTax) / gross;
    // The order adds nothing to a unit but its tax: whatever else its total
    // holds is not paid back with the goods.
    terms.priceShare = std::min(goods / gross, 1.0 + terms.orderTaxShare);
    return terms;
}

// Works on its own copy of the list, so the caller's lines stay untouched. With shares of 1.1 and
// 0.1, a unit priced at 11 with 1 tax gets a paid price of 12.1 and a paid tax of 2.1. Both are
// computed from the listed price and line tax, not from earlier paid figures, so applying terms
// again replaces the result instead of compounding it.
QList<PurchaseReturnLine> withOrderTerms(QList<PurchaseReturnLine> lines, const PurchaseOrderTerms& terms)
{
    for (PurchaseReturnLine& l : lines) {
        l.paidUnitPrice = l.purchasePriceIncTax * terms.priceShare;
        l.paidUnitTax = l.unitTax() + l.purchasePriceIncTax * terms.orderTaxShare;
    }
    return lines;
}

// Three units at 12.1 with 2.1 tax each give a final total of 36.3, tax of 6.3 and 30 before tax.
// An empty list gives zeros.
PurchaseReturnTotals purchaseReturnTotals(const QList<PurchaseReturnLine>& lines)
{
    double gross = 0.0;
    double tax = 0.0;
    for (const PurchaseReturnLine& l : lines) {
        gross += l.returnQuantity * l.returnUnitPrice();
        tax += l.returnQuantity * l.returnUnitTax();
    }
    // What the server books is the sum of quantity x unit price as sent.
    PurchaseReturnTotals t;
    t.taxAmount = Formatters::round4(tax);
    t.finalTotal = Formatters::round4(gross);
    // Derived from the two rounded figures rather than summed separately, so the three totals
    // agree with each other to four decimals.
    t.totalBeforeTax = Formatters::round4(t.finalTotal - t.taxAmount);
    return t;
}

QJsonObject purchaseReturnRequest(qint64 purchaseId, const QDateTime& date, const QString& refNo,
                                  const QList<PurchaseReturnLine>& lines, std::optional<qint64> taxId)
{
    QJsonArray returns;
    for (const PurchaseReturnLine& l : lines) {
        if (!(l.returnQuantity > 0.0) || !l.id)
            continue;
        returns.append(QJsonObject{{QStringLiteral("purchase_line_id"), double(*l.id)},
                                   {QStringLiteral("quantity"), l.returnQuantity},
                                   {QStringLiteral("unit_price"), l.returnUnitPrice()}});
    }
    const PurchaseReturnTotals t = purchaseReturnTotals(lines);
    const QString ref = refNo.trimmed();
    // Unlike toJson, a blank reference or absent tax is sent as an explicit null, so the keys are
    // present in every request. The date is converted to local time first, because the format
    // carries no offset.
    return QJsonObject{{QStringLiteral("transaction_id"), double(purchaseId)},
                       {QStringLiteral("transaction_date"),
                        date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                       {QStringLiteral("ref_no"), ref.isEmpty() ? QJsonValue() : QJsonValue(ref)},
                       {QStringLiteral("returns"), returns},
                       {QStringLiteral("tax_id"), taxId ? QJsonValue(double(*taxId)) : QJsonValue()},
                       {QStringLiteral("total_before_tax"), t.totalBeforeTax},
                       {QStringLiteral("tax_amount"), t.taxAmount},
                       {QStringLiteral("final_total"), t.finalTotal}};
}
