/*
 * Expands the field lists into the fromJson, toJson and toString of the records, and adds by hand
 * what a list does not express: the creator's reader, the discount as money, the wrapper around
 * `data` and the hashes. The User overload of readField has to stand before the expansions:
 * PurchaseWithDetails would otherwise compile against the generic record reader, without the
 * rethrow below.
 */
#include "features/purchases/models/purchase_records.h"

namespace purchase_json {

// The creator: an object read by the shared user reader (only "id" required);
// its own failures are reported under the key.
void readField(const QJsonObject& o, const QString& k, User& v)
{
    const QJsonValue value = o.value(k);
    if (!value.isObject())
        jsonfields::fail(k, QStringLiteral("an object"), value);
    try {
        v = User::fromJson(value.toObject());
    } catch (const std::exception& e) {
        throw JsonReadError(k, QString::fromUtf8(e.what()));
    }
}

} // namespace purchase_json

PURCHASE_RECORD_JSON(PurchaseUnit, PURCHASE_UNIT_FIELDS)
PURCHASE_RECORD_JSON(PurchaseProductVariation, PURCHASE_ID_NAME_FIELDS)

namespace purchase_details {
PURCHASE_RECORD_JSON(Contact, PURCHASE_DETAILS_CONTACT_FIELDS)
PURCHASE_RECORD_JSON(Product, PURCHASE_DETAILS_PRODUCT_FIELDS)
PURCHASE_RECORD_JSON(Variation, PURCHASE_DETAILS_VARIATION_FIELDS)
PURCHASE_RECORD_JSON(Tax, PURCHASE_ID_NAME_FIELDS)
PURCHASE_RECORD_JSON(PaymentLine, PURCHASE_DETAILS_PAYMENT_LINE_FIELDS)
} // namespace purchase_details

// `m` and `o` are locals of the macro's functions: the terms are read after the list's keys and
// written after them.
PURCHASE_RECORD_JSON_WITH(PurchaseLine, PURCHASE_DETAILS_LINE_FIELDS, m.readFrom(o), writeTo(o))
PURCHASE_RECORD_JSON(PurchaseData, PURCHASE_DATA_FIELDS)

double PurchaseData::discountMoney() const
{
    // With a total of 200, "percentage" and 10 give 20; "fixed", or no type at all, gives 10.
    if (discountType == QStringLiteral("percentage"))
        return totalBeforeTax * discountAmount / 100.0;
    return discountAmount;
}

PurchaseDetails PurchaseDetails::fromJson(const QJsonObject& body)
{
    return PurchaseDetails{purchase_json::record<PurchaseData>(body, QStringLiteral("data"))};
}

QJsonObject PurchaseDetails::toJson() const { return QJsonObject{{QStringLiteral("data"), data.toJson()}}; }

QString PurchaseDetails::toString() const { return QStringLiteral("PurchaseDetails(data: ") + data.toString() + QLatin1Char(')'); }

size_t qHash(const PurchaseDetails& details, size_t seed) { return purchase_json::hashOf(details.toJson(), seed); }
size_t qHash(const PurchaseData& data, size_t seed) { return purchase_json::hashOf(data.toJson(), seed); }
size_t qHash(const PurchaseLine& line, size_t seed) { return purchase_json::hashOf(line.toJson(), seed); }

PURCHASE_RECORD_JSON(PaymentAccount, PURCHASE_ID_NAME_FIELDS)
PURCHASE_RECORD_JSON(PurchaseTax, PURCHASE_TAX_FIELDS)
PURCHASE_RECORD_JSON(PurchaseContact, PURCHASE_CONTACT_FIELDS)
PURCHASE_RECORD_JSON(PurchaseProduct, PURCHASE_PRODUCT_FIELDS)
PURCHASE_RECORD_JSON(PurchaseVariation, PURCHASE_VARIATION_FIELDS)
PURCHASE_RECORD_JSON(PurchasePaymentLine, PURCHASE_PAYMENT_LINE_FIELDS)
PURCHASE_RECORD_JSON_WITH(PurchaseLineWithDetails, PURCHASE_LATEST_LINE_FIELDS, m.readFrom(o), writeTo(o))
PURCHASE_RECORD_JSON(PurchaseWithDetails, PURCHASE_WITH_DETAILS_FIELDS)

size_t qHash(const PurchaseWithDetails& purchase, size_t seed)
{
    QJsonObject json = purchase.toJson();
    // Replaces the creator object that toJson wrote with its id, say 7, so that purchases which
    // compare equal also hash equal, whatever else their creators hold.
    json.insert(QStringLiteral("createdBy"), double(purchase.createdBy.id));
    return purchase_json::hashOf(json, seed);
}
