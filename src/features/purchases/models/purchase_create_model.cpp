/*
 * Carries a purchase being entered or edited between its forms: JSON in both directions, a
 * readable text, a hash, and an input line built from an already saved one. PurchaseCreateModel
 * handles its lines and payments by calling their own conversions. The two toJson methods treat
 * missing values differently: a line leaves the key out, the model writes null. A line's tempId,
 * tempProductName and profitMargin stay out of the JSON, so they do not survive a round trip
 * through toJson and fromJson.
 */
#include "features/purchases/models/purchase_create_model.h"

#include "features/products/models/variation_names.h"

#include "core/json/json_fields.h"
#include "features/purchases/models/purchase_records.h"
#include "features/purchases/models/purchase_model_json.h"

#include <QJsonArray>

namespace {

using jsonfields::orNull;

// A missing value leaves the key out altogether, while a present zero is still written.
void putNumber(QJsonObject& o, const char* key, const std::optional<double>& v)
{
    if (v)
        o.insert(QLatin1String(key), *v);
}
// JSON numbers are doubles here, so an id is exact only up to 2 to the power of 53.
void putNumber(QJsonObject& o, const char* key, const std::optional<qint64>& v)
{
    if (v)
        o.insert(QLatin1String(key), double(*v));
}
void putText(QJsonObject& o, const char* key, const std::optional<QString>& v)
{
    if (v)
        o.insert(QLatin1String(key), *v);
}

// A price text of the details model as a number: none when null or empty.
std::optional<double> priceOf(const QString& text)
{
    // An empty text means no price, which must stay distinct from a price of 0: fromPurchaseLine
    // chooses its fallbacks by whether a price is present.
    if (text.isEmpty())
        return std::nullopt;
    return doubleFromString(QJsonValue(text));
}

} // namespace

// Only the two ids and the quantity go through the required readers. The fields that toJson does
// not write keep the defaults of a new line.
PurchaseLineInput PurchaseLineInput::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseLineInput l;
    l.productId = requiredInt64(o, QStringLiteral("product_id"));
    l.variationId = requiredInt64(o, QStringLiteral("variation_id"));
    l.quantity = requiredDouble(o, QStringLiteral("quantity"));
    l.ppWithoutDiscount = optionalDouble(o, QStringLiteral("pp_without_discount"));
    l.purchasePrice = optionalDouble(o, QStringLiteral("purchase_price"));
    l.purchasePriceIncTax = optionalDouble(o, QStringLiteral("purchase_price_inc_tax"));
    // An absent discount counts as 0 percent, since this field is a plain number and not an
    // optional one.
    l.discountPercent = optionalDouble(o, QStringLiteral("discount_percent")).value_or(0.0);
    l.itemTax = optionalDouble(o, QStringLiteral("item_tax"));
    l.purchaseLineTaxId = optionalInt64(o, QStringLiteral("purchase_line_tax_id"));
    l.lotNumber = optionalString(o, QStringLiteral("lot_number"));
    l.mfgDate = optionalString(o, QStringLiteral("mfg_date"));
    l.expDate = optionalString(o, QStringLiteral("exp_date"));
    l.subUnitId = optionalInt64(o, QStringLiteral("sub_unit_id"));
    // The key and the field have different names: "default_sell_price" holds the selling price
    // including tax. toJson uses the same key, and the two must stay in step.
    l.sellingPriceIncTax = optionalDouble(o, QStringLiteral("default_sell_price"));
    return l;
}

// The four fields set at once are always present, a discount of 0 included; the put helpers add
// the others only when they hold a value.
QJsonObject PurchaseLineInput::toJson() const
{
    QJsonObject o{{QStringLiteral("product_id"), double(productId)},
                  {QStringLiteral("variation_id"), double(variationId)},
                  {QStringLiteral("quantity"), quantity},
                  {QStringLiteral("discount_percent"), discountPercent}};
    putNumber(o, "pp_without_discount", ppWithoutDiscount);
    putNumber(o, "purchase_price", purchasePrice);
    putNumber(o, "purchase_price_inc_tax", purchasePriceIncTax);
    putNumber(o, "item_tax", itemTax);
    putNumber(o, "purchase_line_tax_id", purchaseLineTaxId);
    putText(o, "lot_number", lotNumber);
    putText(o, "mfg_date", mfgDate);
    putText(o, "exp_date", expDate);
    putNumber(o, "sub_unit_id", subUnitId);
    putNumber(o, "default_sell_price", sellingPriceIncTax);
    return o;
}

// Unlike toJson this also shows tempId, tempProductName and profitMargin. QString::number keeps
// six significant digits, so 1234567.5 prints as 1.23457e+06: the text is for reading, not for
// comparing or parsing.
QString PurchaseLineInput::toString() const
{
    using jsonfields::text;
    QStringList p;
    p << QStringLiteral("productId: ") + QString::number(productId)
      << QStringLiteral("variationId: ") + QString::number(variationId)
      << QStringLiteral("quantity: ") + QString::number(quantity)
      << QStringLiteral("ppWithoutDiscount: ") + text(ppWithoutDiscount)
      << QStringLiteral("purchasePrice: ") + text(purchasePrice)
      << QStringLiteral("purchasePriceIncTax: ") + text(purchasePriceIncTax)
      << QStringLiteral("discountPercent: ") + QString::number(discountPercent)
      << QStringLiteral("itemTax: ") + text(itemTax)
      << QStringLiteral("purchaseLineTaxId: ") + text(purchaseLineTaxId)
      << QStringLiteral("lotNumber: ") + text(lotNumber) << QStringLiteral("mfgDate: ") + text(mfgDate)
      << QStringLiteral("expDate: ") + text(expDate) << QStringLiteral("subUnitId: ") + text(subUnitId)
      << QStringLiteral("tempId: ") + text(tempId) << QStringLiteral("tempProductName: ") + text(tempProductName)
      << QStringLiteral("profitMargin: ") + QString::number(profitMargin)
      << QStringLiteral("sellingPriceIncTax: ") + text(sellingPriceIncTax);
    return QStringLiteral("PurchaseLineInput(") + p.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Turns a saved line into an editable one. The prices and the discount are read first because the
// price before discount and the tax may have to be worked out from them. profitMargin is not set
// here and keeps its default.
PurchaseLineInput PurchaseLineInput::fromPurchaseLine(const PurchaseLine& line)
{
    PurchaseLineInput l;
    // The saved line's own id serves as the temporary one, so lines with different ids stay
    // distinct in the form.
    l.tempId = QString::number(line.id);
    l.productId = line.product.id;
    l.variationId = line.variations.id;
    // A label for display only: product and variation name followed by the SKU. It is not part of
    // the JSON.
    l.tempProductName = productWithVariationName(line.product.name, std::optional<QString>(line.variations.name))
                        + QStringLiteral(" - SKU: ") + line.variations.subSku;
    l.quantity = line.quantity;
    l.purchasePrice = priceOf(line.purchasePrice);
    l.purchasePriceIncTax = priceOf(line.purchasePriceIncTax);
    // The line's own prices, as bought (a line in a sub-unit is priced per
    // sub-unit): the variation's current default price is another figure.
    // Without its price before discount, the line's price is that price.
    l.discountPercent = line.discountPercent.value_or(0.0);
    // A stored price before discount wins, even when it is 0. Otherwise the discount is undone: a
    // price of 90 after 10 percent gives 90 / (1 - 0.10) = 100. The bounds matter, since 100
    // percent would divide by zero and more would turn the price negative; in those cases, as
    // without a discount, the purchase price itself is used.
    if (line.ppWithoutDiscount)
        l.ppWithoutDiscount = line.ppWithoutDiscount;
    else if (l.purchasePrice && l.discountPercent > 0.0 && l.discountPercent < 100.0)
        l.ppWithoutDiscount = *l.purchasePrice / (1.0 - l.discountPercent / 100.0);
    else
        l.ppWithoutDiscount = l.purchasePrice;
    // Without a stored tax it is the difference of the two prices: 99 with tax and 90 without give
    // 9. If either price is missing the tax is 0, not empty.
    if (line.itemTax)
        l.itemTax = line.itemTax;
    else if (l.purchasePrice && l.purchasePriceIncTax)
        l.itemTax = *l.purchasePriceIncTax - *l.purchasePrice;
    else
        l.itemTax = 0.0;
    l.purchaseLineTaxId = line.taxId;
    // Unlike the purchase prices, this one comes from the variation, because the selling price is
    // taken from there and not from the line.
    l.sellingPriceIncTax = priceOf(line.variations.sellPriceIncTax);
    // Stays empty when the line carries no sub-unit record.
    if (line.subUnit)
        l.subUnitId = line.subUnit->id;
    l.lotNumber = line.lotNumber;
    l.mfgDate = line.mfgDate;
    l.expDate = line.expDate;
    return l;
}

// Reads the header fields, then the lines and payments through recordList, which builds each entry
// as the record type named in its template argument.
PurchaseCreateModel PurchaseCreateModel::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseCreateModel m;
    m.localId = optionalString(o, QStringLiteral("local_id"));
    m.contactId = requiredInt64(o, QStringLiteral("contact_id"));
    m.locationId = requiredInt64(o, QStringLiteral("location_id"));
    m.status = requiredString(o, QStringLiteral("status"));
    m.exchangeRate = requiredDouble(o, QStringLiteral("exchange_rate"));
    const QJsonValue lines = o.value(QStringLiteral("purchases"));
    // A missing key reads as undefined and so ends up in `fail` just like a value of the wrong
    // type. An empty array passes this check.
    if (!lines.isArray())
        fail(QStringLiteral("purchases"), QStringLiteral("a list"), lines);
    m.purchases = purchase_json::recordList<PurchaseLineInput>(o, QStringLiteral("purchases"));
    m.refNo = optionalString(o, QStringLiteral("ref_no"));
    m.transactionDate = optionalString(o, QStringLiteral("transaction_date"));
    m.discountType = optionalString(o, QStringLiteral("discount_type"));
    m.discountAmount = optionalDouble(o, QStringLiteral("discount_amount"));
    m.taxId = optionalInt64(o, QStringLiteral("tax_id"));
    m.shippingDetails = optionalString(o, QStringLiteral("shipping_details"));
    m.shippingCharges = optionalDouble(o, QStringLiteral("shipping_charges"));
    m.additionalNotes = optionalString(o, QStringLiteral("additional_notes"));
    m.payTermNumber = optionalInt64(o, QStringLiteral("pay_term_number"));
    m.payTermType = optionalString(o, QStringLiteral("pay_term_type"));
    // Payments are optional, so there is no check for a list as there is for "purchases".
    m.payment = purchase_json::recordList<PaymentLine>(o, QStringLiteral("payment"));
    return m;
}

// Every key is always written, with null for a missing value, so the set of keys does not depend
// on what was filled in.
QJsonObject PurchaseCreateModel::toJson() const
{
    QJsonArray lines;
    for (const PurchaseLineInput& l : purchases)
        lines.append(l.toJson());
    // A default QJsonValue is null, so a purchase without payments sends null, while a present but
    // empty list sends [].
    QJsonValue payments;
    if (payment) {
        QJsonArray a;
        for (const PaymentLine& p : *payment)
            a.append(p.toJson());
        payments = a;
    }
    return QJsonObject{
        {QStringLiteral("local_id"), orNull(localId)},
        {QStringLiteral("contact_id"), double(contactId)},
        {QStringLiteral("location_id"), double(locationId)},
        {QStringLiteral("status"), status},
        {QStringLiteral("exchange_rate"), exchangeRate},
        {QStringLiteral("purchases"), lines},
        {QStringLiteral("ref_no"), orNull(refNo)},
        {QStringLiteral("transaction_date"), orNull(transactionDate)},
        {QStringLiteral("discount_type"), orNull(discountType)},
        {QStringLiteral("discount_amount"), orNull(discountAmount)},
        {QStringLiteral("tax_id"), taxId ? QJsonValue(double(*taxId)) : QJsonValue()},
        {QStringLiteral("shipping_details"), orNull(shippingDetails)},
        {QStringLiteral("shipping_charges"), orNull(shippingCharges)},
        {QStringLiteral("additional_notes"), orNull(additionalNotes)},
        {QStringLiteral("pay_term_number"), payTermNumber ? QJsonValue(double(*payTermNumber)) : QJsonValue()},
        {QStringLiteral("pay_term_type"), orNull(payTermType)},
        {QStringLiteral("payment"), payments},
    };
}

// Nests the text of each line and payment inside its own. As in toJson, missing payments ("null")
// can be told from an empty list ("[]").
QString PurchaseCreateModel::toString() const
{
    using jsonfields::text;
    QStringList lines;
    for (const PurchaseLineInput& l : purchases)
        lines << l.toString();
    QString payments = QStringLiteral("null");
    if (payment) {
        QStringList p;
        for (const PaymentLine& line : *payment)
            p << line.toString();
        payments = QLatin1Char('[') + p.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    QStringList p;
    p << QStringLiteral("localId: ") + text(localId) << QStringLiteral("contactId: ") + QString::number(contactId)
      << QStringLiteral("locationId: ") + QString::number(locationId) << QStringLiteral("status: ") + status
      << QStringLiteral("exchangeRate: ") + QString::number(exchangeRate)
      << QStringLiteral("purchases: [") + lines.join(QStringLiteral(", ")) + QLatin1Char(']')
      << QStringLiteral("refNo: ") + text(refNo) << QStringLiteral("transactionDate: ") + text(transactionDate)
      << QStringLiteral("discountType: ") + text(discountType) << QStringLiteral("discountAmount: ") + text(discountAmount)
      << QStringLiteral("taxId: ") + text(taxId) << QStringLiteral("shippingDetails: ") + text(shippingDetails)
      << QStringLiteral("shippingCharges: ") + text(shippingCharges)
      << QStringLiteral("additionalNotes: ") + text(additionalNotes)
      << QStringLiteral("payTermNumber: ") + text(payTermNumber) << QStringLiteral("payTermType: ") + text(payTermType)
      << QStringLiteral("payment: ") + payments;
    return QStringLiteral("PurchaseCreateModel(") + p.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Hashes the line's JSON plus the three fields toJson leaves out, so lines that differ only in
// tempId normally get different hashes. A new field that is kept out of toJson has to be inserted
// here to count.
size_t qHash(const PurchaseLineInput& line, size_t seed)
{
    QJsonObject json = line.toJson();
    json.insert(QStringLiteral("tempId"), jsonfields::orNull(line.tempId));
    json.insert(QStringLiteral("tempProductName"), jsonfields::orNull(line.tempProductName));
    json.insert(QStringLiteral("profitMargin"), line.profitMargin);
    return purchase_json::hashOf(json, seed);
}

// Goes through toJson alone, so the lines' temporary fields play no part: two models that differ
// only in a line's tempId get the same hash. That is allowed for a hash, which may collide but
// must not differ for equal values.
size_t qHash(const PurchaseCreateModel& model, size_t seed) { return purchase_json::hashOf(model.toJson(), seed); }
