/*
 * Reads purchases and their nested records from JSON objects, writes them back and renders them as
 * text. Reading starts at the purchase and descends through the purchase_json helpers into the
 * contact, lines, payments and tax, while the location and the creator are read by their own
 * models. For each key, a required or an optional reader from jsonfields decides whether the
 * record can do without it. Text and hash are both built from toJson, so a change to the written
 * keys reaches them too.
 */
#include "features/purchases/models/purchase_with_details.h"

#include "features/purchases/models/purchase_model_json.h"

namespace {

// The creator: an object read by the shared user reader (only "id" required).
User userRecord(const QJsonObject& o)
{
    // value() gives an undefined value for a missing key, which is no object either, so a missing
    // creator, a null and a bare id all end in fail.
    const QJsonValue v = o.value(QStringLiteral("createdBy"));
    if (!v.isObject())
        jsonfields::fail(QStringLiteral("createdBy"), QStringLiteral("an object"), v);
    // An error from the user reader is about a field inside the creator. It is rethrown as
    // JsonReadError under "createdBy", with the first error's text kept, so the message tells
    // which part of the purchase failed.
    try {
        return User::fromJson(v.toObject());
    } catch (const std::exception& e) {
        throw JsonReadError(QStringLiteral("createdBy"), QString::fromUtf8(e.what()));
    }
}

} // namespace

// All three keys are required, so a unit is read whole or not at all. Whether the unit itself may
// be absent is decided by its owner: the product and the line both read it with optionalRecord.
PurchaseUnit PurchaseUnit::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseUnit m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.actualName = requiredString(o, QStringLiteral("actualName"));
    m.shortName = requiredString(o, QStringLiteral("shortName"));
    return m;
}

// Uses the same keys that fromJson reads. A key renamed in one of the two has to be renamed in the
// other, or written units can't be read back.
QJsonObject PurchaseUnit::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("actualName"), actualName);
    o.insert(QStringLiteral("shortName"), shortName);
    return o;
}

QString PurchaseUnit::toString() const
{
    // QJsonObject keeps its keys sorted, not in the order of insertion, so the order for the text
    // has to be passed along. The list is static: it is built at the first call and reused by
    // later ones.
    static const QStringList order{QStringLiteral("id"), QStringLiteral("actualName"), QStringLiteral("shortName")};
    return purchase_json::textForm("PurchaseUnit", toJson(), order);
}

// Both keys are required once the record is there; PurchaseVariation allows the whole record to be
// absent.
PurchaseProductVariation PurchaseProductVariation::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseProductVariation m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    return m;
}

QJsonObject PurchaseProductVariation::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    return o;
}

QString PurchaseProductVariation::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name")};
    return purchase_json::textForm("PurchaseProductVariation", toJson(), order);
}

// Nested in a payment line, which may lack it. An account that is present needs both its id and
// its name.
PaymentAccount PaymentAccount::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PaymentAccount m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    return m;
}

QJsonObject PaymentAccount::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    return o;
}

QString PaymentAccount::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name")};
    return purchase_json::textForm("PaymentAccount", toJson(), order);
}

PurchaseTax PurchaseTax::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseTax m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    // A JSON number here, unlike a payment's amount and a contact's balance, which are read as
    // strings.
    m.amount = requiredDouble(o, QStringLiteral("amount"));
    return m;
}

QJsonObject PurchaseTax::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("amount"), amount);
    return o;
}

// Goes through toJson like the other records, so the text shows the values as they are written,
// not the members directly.
QString PurchaseTax::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("amount")};
    return purchase_json::textForm("PurchaseTax", toJson(), order);
}

PurchaseContact PurchaseContact::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseContact m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    // These three may be absent and stay std::nullopt then, which keeps "not given" apart from a
    // text without characters.
    m.supplierBusinessName = optionalString(o, QStringLiteral("supplierBusinessName"));
    m.contactId = optionalString(o, QStringLiteral("contactId"));
    m.mobile = optionalString(o, QStringLiteral("mobile"));
    // Required and kept as text: no conversion to a number happens here, so a caller that
    // calculates with it has to parse it.
    m.balance = requiredString(o, QStringLiteral("balance"));
    return m;
}

QJsonObject PurchaseContact::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    // The optional strings need text() to become a JSON value even when unset; name and balance
    // always hold a string and go in directly.
    o.insert(QStringLiteral("supplierBusinessName"), purchase_json::text(supplierBusinessName));
    o.insert(QStringLiteral("contactId"), purchase_json::text(contactId));
    o.insert(QStringLiteral("mobile"), purchase_json::text(mobile));
    o.insert(QStringLiteral("balance"), balance);
    return o;
}

QString PurchaseContact::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("supplierBusinessName"), QStringLiteral("contactId"), QStringLiteral("mobile"), QStringLiteral("balance")};
    return purchase_json::textForm("PurchaseContact", toJson(), order);
}

PurchaseProduct PurchaseProduct::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseProduct m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    m.sku = requiredString(o, QStringLiteral("sku"));
    // An absent url is replaced by a fixed string. imageUrl can therefore be a plain QString, and
    // toJson writes a string for it, not null; the difference between absent and given is lost at
    // this point.
    m.imageUrl = optionalString(o, QStringLiteral("imageUrl")).value_or(QStringLiteral(""));
    // A missing unit doesn't reject the product, but a unit that is there is read by
    // PurchaseUnit::fromJson with its own required keys.
    m.unit = purchase_json::optionalRecord<PurchaseUnit>(o, QStringLiteral("unit"));
    return m;
}

QJsonObject PurchaseProduct::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("sku"), sku);
    o.insert(QStringLiteral("imageUrl"), imageUrl);
    // The nested unit is written as its own object through its toJson form, the counterpart of
    // optionalRecord in fromJson.
    o.insert(QStringLiteral("unit"), optionalJson(unit));
    return o;
}

QString PurchaseProduct::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("sku"), QStringLiteral("imageUrl"), QStringLiteral("unit")};
    return purchase_json::textForm("PurchaseProduct", toJson(), order);
}

// Only the id and the name are needed; the variation's own SKU and the nested product variation
// may both be missing.
PurchaseVariation PurchaseVariation::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseVariation m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    m.subSku = optionalString(o, QStringLiteral("subSku"));
    m.productVariation = purchase_json::optionalRecord<PurchaseProductVariation>(o, QStringLiteral("productVariation"));
    return m;
}

QJsonObject PurchaseVariation::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("subSku"), purchase_json::text(subSku));
    // Takes the optional itself, so no test for an unset productVariation is needed before the
    // insert.
    o.insert(QStringLiteral("productVariation"), optionalJson(productVariation));
    return o;
}

QString PurchaseVariation::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("subSku"), QStringLiteral("productVariation")};
    return purchase_json::textForm("PurchaseVariation", toJson(), order);
}

// The id, transaction, amount, method and date are required. The reference number and both account
// fields may be absent without rejecting the payment.
PurchasePaymentLine PurchasePaymentLine::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchasePaymentLine m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.transactionId = requiredInt64(o, QStringLiteral("transactionId"));
    // Stays text from reading to writing, so no digits are lost by a detour through a double.
    m.amount = requiredString(o, QStringLiteral("amount"));
    m.method = requiredString(o, QStringLiteral("method"));
    m.paidOn = requiredString(o, QStringLiteral("paidOn"));
    m.paymentRefNo = optionalString(o, QStringLiteral("paymentRefNo"));
    // The id and the nested account are read independently: one can be set without the other, and
    // nothing here checks that they agree.
    m.accountId = optionalInt64(o, QStringLiteral("accountId"));
    m.paymentAccount = purchase_json::optionalRecord<PaymentAccount>(o, QStringLiteral("paymentAccount"));
    return m;
}

QJsonObject PurchasePaymentLine::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("transactionId"), number(transactionId));
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("method"), method);
    o.insert(QStringLiteral("paidOn"), paidOn);
    o.insert(QStringLiteral("paymentRefNo"), purchase_json::text(paymentRefNo));
    // The optional id goes to number() as it is; the required ids above are plain integers.
    o.insert(QStringLiteral("accountId"), number(accountId));
    o.insert(QStringLiteral("paymentAccount"), optionalJson(paymentAccount));
    return o;
}

QString PurchasePaymentLine::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("transactionId"), QStringLiteral("amount"), QStringLiteral("method"), QStringLiteral("paidOn"), QStringLiteral("paymentRefNo"), QStringLiteral("accountId"), QStringLiteral("paymentAccount")};
    return purchase_json::textForm("PurchasePaymentLine", toJson(), order);
}

// Reads a line in two steps: the line's own keys first, then the inherited terms from the same
// JSON object. The first required value that fails ends the read, so no half-filled line is
// returned.
PuchaseLineWithDetails PuchaseLineWithDetails::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PuchaseLineWithDetails m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.transactionId = requiredInt64(o, QStringLiteral("transactionId"));
    m.productId = requiredInt64(o, QStringLiteral("productId"));
    m.variationId = requiredInt64(o, QStringLiteral("variationId"));
    // A real number, so a part quantity such as 2.5 is kept, while the two prices below it are
    // required strings.
    m.quantity = requiredDouble(o, QStringLiteral("quantity"));
    m.purchasePrice = requiredString(o, QStringLiteral("purchasePrice"));
    m.purchasePriceIncTax = requiredString(o, QStringLiteral("purchasePriceIncTax"));
    // Product and variation are plain members, so they are read with record and not
    // optionalRecord; only the sub-unit may be missing.
    m.product = purchase_json::record<PurchaseProduct>(o, QStringLiteral("product"));
    m.variations = purchase_json::record<PurchaseVariation>(o, QStringLiteral("variations"));
    m.subUnit = purchase_json::optionalRecord<PurchaseUnit>(o, QStringLiteral("subUnit"));
    // The members of the PurchaseLineTerms base sit in the same flat object as the line's own
    // keys, not in a nested one, so the base gets the whole of o.
    m.readFrom(o);
    return m;
}

QJsonObject PuchaseLineWithDetails::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("transactionId"), number(transactionId));
    o.insert(QStringLiteral("productId"), number(productId));
    o.insert(QStringLiteral("variationId"), number(variationId));
    o.insert(QStringLiteral("quantity"), quantity);
    o.insert(QStringLiteral("purchasePrice"), purchasePrice);
    o.insert(QStringLiteral("purchasePriceIncTax"), purchasePriceIncTax);
    // Always written as full objects, since a line can't exist without them; the sub-unit below
    // goes through optionalJson instead.
    o.insert(QStringLiteral("product"), product.toJson());
    o.insert(QStringLiteral("variations"), variations.toJson());
    o.insert(QStringLiteral("subUnit"), optionalJson(subUnit));
    // The base adds its terms to the same object, matching readFrom in fromJson. Dropping this
    // call would lose the terms in the JSON and so in the hash of the purchase as well.
    writeTo(o);
    return o;
}

QString PuchaseLineWithDetails::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("transactionId"), QStringLiteral("productId"), QStringLiteral("variationId"), QStringLiteral("quantity"), QStringLiteral("purchasePrice"), QStringLiteral("purchasePriceIncTax"), QStringLiteral("product"), QStringLiteral("variations"), QStringLiteral("subUnit")};
    return purchase_json::textForm("PuchaseLineWithDetails", toJson(), order);
}

// Fills a local purchase and returns it only when every read has passed. One bad line, payment or
// nested record throws out of the whole call, so the caller gets a complete purchase or an
// exception.
PurchaseWithDetails PurchaseWithDetails::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseWithDetails m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.businessId = requiredInt64(o, QStringLiteral("businessId"));
    m.locationId = requiredInt64(o, QStringLiteral("locationId"));
    m.type = requiredString(o, QStringLiteral("type"));
    m.status = requiredString(o, QStringLiteral("status"));
    m.paymentStatus = requiredString(o, QStringLiteral("paymentStatus"));
    m.refNo = optionalString(o, QStringLiteral("refNo"));
    // Optional text, while the other money values of the purchase are required numbers.
    m.shippingCharges = optionalString(o, QStringLiteral("shippingCharges"));
    m.additionalNotes = optionalString(o, QStringLiteral("additionalNotes"));
    // Only required to be a string; it isn't parsed here, so a malformed date passes this reader.
    m.transactionDate = requiredString(o, QStringLiteral("transactionDate"));
    m.totalBeforeTax = requiredDouble(o, QStringLiteral("totalBeforeTax"));
    m.taxAmount = requiredDouble(o, QStringLiteral("taxAmount"));
    m.discountAmount = requiredDouble(o, QStringLiteral("discountAmount"));
    m.finalTotal = requiredDouble(o, QStringLiteral("finalTotal"));
    m.contactId = requiredInt64(o, QStringLiteral("contactId"));
    m.contact = purchase_json::record<PurchaseContact>(o, QStringLiteral("contact"));
    m.location = purchase_json::record<BusinessLocation>(o, QStringLiteral("location"));
    // Each element goes through the element type's own fromJson, which applies that type's
    // required keys.
    m.purchaseLines = purchase_json::recordList<PuchaseLineWithDetails>(o, QStringLiteral("purchaseLines"));
    m.paymentLines = purchase_json::recordList<PurchasePaymentLine>(o, QStringLiteral("paymentLines"));
    m.tax = purchase_json::optionalRecord<PurchaseTax>(o, QStringLiteral("tax"));
    // Read through the helper above so that an error inside the creator is reported under
    // "createdBy".
    m.createdBy = userRecord(o);
    // These last four may be missing, and toJson then leaves their keys out.
    m.discountType = optionalString(o, QStringLiteral("discountType"));
    m.shippingDetails = optionalString(o, QStringLiteral("shippingDetails"));
    m.payTermNumber = optionalInt64(o, QStringLiteral("payTermNumber"));
    m.payTermType = optionalString(o, QStringLiteral("payTermType"));
    return m;
}

// Writes most unset optionals through text() or optionalJson, so their keys stay in the object.
// The last four are the exception: each is inserted only when it holds a value.
QJsonObject PurchaseWithDetails::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("businessId"), number(businessId));
    o.insert(QStringLiteral("locationId"), number(locationId));
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("paymentStatus"), paymentStatus);
    o.insert(QStringLiteral("refNo"), purchase_json::text(refNo));
    o.insert(QStringLiteral("shippingCharges"), purchase_json::text(shippingCharges));
    o.insert(QStringLiteral("additionalNotes"), purchase_json::text(additionalNotes));
    o.insert(QStringLiteral("transactionDate"), transactionDate);
    o.insert(QStringLiteral("totalBeforeTax"), totalBeforeTax);
    o.insert(QStringLiteral("taxAmount"), taxAmount);
    o.insert(QStringLiteral("discountAmount"), discountAmount);
    o.insert(QStringLiteral("finalTotal"), finalTotal);
    o.insert(QStringLiteral("contactId"), number(contactId));
    o.insert(QStringLiteral("contact"), contact.toJson());
    o.insert(QStringLiteral("location"), location.toJson());
    // Both lists keep their element order, which also makes that order count in the hash.
    o.insert(QStringLiteral("purchaseLines"), listJson(purchaseLines));
    o.insert(QStringLiteral("paymentLines"), listJson(paymentLines));
    o.insert(QStringLiteral("tax"), optionalJson(tax));
    o.insert(QStringLiteral("createdBy"), createdBy.toJson());
    if (discountType)
        o.insert(QStringLiteral("discountType"), *discountType);
    if (shippingDetails)
        o.insert(QStringLiteral("shippingDetails"), *shippingDetails);
    // Tested as an optional, not by value: a pay term of 0 is set and is written.
    if (payTermNumber)
        o.insert(QStringLiteral("payTermNumber"), number(*payTermNumber));
    if (payTermType)
        o.insert(QStringLiteral("payTermType"), *payTermType);
    return o;
}

QString PurchaseWithDetails::toString() const
{
    // The list fixes the order of the text, as in the smaller records; nested records appear under
    // the key of the purchase that holds them.
    static const QStringList order{QStringLiteral("id"), QStringLiteral("businessId"), QStringLiteral("locationId"), QStringLiteral("type"), QStringLiteral("status"), QStringLiteral("paymentStatus"), QStringLiteral("refNo"), QStringLiteral("shippingCharges"), QStringLiteral("additionalNotes"), QStringLiteral("transactionDate"), QStringLiteral("totalBeforeTax"), QStringLiteral("taxAmount"), QStringLiteral("discountAmount"), QStringLiteral("finalTotal"), QStringLiteral("contactId"), QStringLiteral("contact"), QStringLiteral("location"), QStringLiteral("purchaseLines"), QStringLiteral("paymentLines"), QStringLiteral("tax"), QStringLiteral("createdBy")};
    return purchase_json::textForm("PurchaseWithDetails", toJson(), order);
}

// Two purchases whose creators share an id are equal: only the id is hashed.
size_t qHash(const PurchaseWithDetails& purchase, size_t seed)
{
    // Hashing the JSON form covers the lines, payments and nested records without naming them
    // again, at the price of building the whole object on every call.
    QJsonObject json = purchase.toJson();
    // insert replaces the creator object that toJson wrote. Two purchases that differ only in,
    // say, the creator's name then give the same hash.
    json.insert(QStringLiteral("createdBy"), double(purchase.createdBy.id));
    return purchase_json::hashOf(json, seed);
}
