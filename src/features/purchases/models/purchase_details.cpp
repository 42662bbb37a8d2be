#include "features/purchases/models/purchase_details.h"

#include "features/purchases/models/purchase_model_json.h"

purchase_details::Unit purchase_details::Unit::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    purchase_details::Unit m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.actualName = requiredString(o, QStringLiteral("actualName"));
    m.shortName = requiredString(o, QStringLiteral("shortName"));
    return m;
}

QJsonObject purchase_details::Unit::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("actualName"), actualName);
    o.insert(QStringLiteral("shortName"), shortName);
    return o;
}

QString purchase_details::Unit::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("actualName"), QStringLiteral("shortName")};
    return purchase_json::textForm("Unit", toJson(), order);
}

purchase_details::Contact purchase_details::Contact::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    purchase_details::Contact m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = optionalString(o, QStringLiteral("name"));
    m.supplierBusinessName = optionalString(o, QStringLiteral("supplierBusinessName"));
    m.contactId = optionalString(o, QStringLiteral("contactId"));
    m.mobile = optionalString(o, QStringLiteral("mobile"));
    m.balance = optionalString(o, QStringLiteral("balance"));
    return m;
}

QJsonObject purchase_details::Contact::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), purchase_json::text(name));
    o.insert(QStringLiteral("supplierBusinessName"), purchase_json::text(supplierBusinessName));
    o.insert(QStringLiteral("contactId"), purchase_json::text(contactId));
    o.insert(QStringLiteral("mobile"), purchase_json::text(mobile));
    o.insert(QStringLiteral("balance"), purchase_json::text(balance));
    return o;
}

QString purchase_details::Contact::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("supplierBusinessName"), QStringLiteral("contactId"), QStringLiteral("mobile"), QStringLiteral("balance")};
    return purchase_json::textForm("Contact", toJson(), order);
}

purchase_details::Product purchase_details::Product::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    purchase_details::Product m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    m.sku = requiredString(o, QStringLiteral("sku"));
    m.unitId = requiredInt64(o, QStringLiteral("unitId"));
    m.imageUrl = requiredString(o, QStringLiteral("imageUrl"));
    m.unit = purchase_json::record<Unit>(o, QStringLiteral("unit"));
    return m;
}

QJsonObject purchase_details::Product::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("sku"), sku);
    o.insert(QStringLiteral("unitId"), number(unitId));
    o.insert(QStringLiteral("imageUrl"), imageUrl);
    o.insert(QStringLiteral("unit"), unit.toJson());
    return o;
}

QString purchase_details::Product::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("sku"), QStringLiteral("unitId"), QStringLiteral("imageUrl"), QStringLiteral("unit")};
    return purchase_json::textForm("Product", toJson(), order);
}

purchase_details::ProductVariation purchase_details::ProductVariation::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    purchase_details::ProductVariation m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    return m;
}

QJsonObject purchase_details::ProductVariation::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    return o;
}

QString purchase_details::ProductVariation::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name")};
    return purchase_json::textForm("ProductVariation", toJson(), order);
}

purchase_details::Variation purchase_details::Variation::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    purchase_details::Variation m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    m.productId = requiredInt64(o, QStringLiteral("productId"));
    m.subSku = requiredString(o, QStringLiteral("subSku"));
    m.productVariationId = requiredInt64(o, QStringLiteral("productVariationId"));
    m.defaultPurchasePrice = requiredString(o, QStringLiteral("defaultPurchasePrice"));
    m.defaultSellPrice = requiredString(o, QStringLiteral("defaultSellPrice"));
    m.sellPriceIncTax = requiredString(o, QStringLiteral("sellPriceIncTax"));
    m.productVariation = purchase_json::record<ProductVariation>(o, QStringLiteral("productVariation"));
    return m;
}

QJsonObject purchase_details::Variation::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("productId"), number(productId));
    o.insert(QStringLiteral("subSku"), subSku);
    o.insert(QStringLiteral("productVariationId"), number(productVariationId));
    o.insert(QStringLiteral("defaultPurchasePrice"), defaultPurchasePrice);
    o.insert(QStringLiteral("defaultSellPrice"), defaultSellPrice);
    o.insert(QStringLiteral("sellPriceIncTax"), sellPriceIncTax);
    o.insert(QStringLiteral("productVariation"), productVariation.toJson());
    return o;
}

QString purchase_details::Variation::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("productId"), QStringLiteral("subSku"), QStringLiteral("productVariationId"), QStringLiteral("defaultPurchasePrice"), QStringLiteral("defaultSellPrice"), QStringLiteral("sellPriceIncTax"), QStringLiteral("productVariation")};
    return purchase_json::textForm("Variation", toJson(), order);
}

purchase_details::Tax purchase_details::Tax::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    purchase_details::Tax m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.name = requiredString(o, QStringLiteral("name"));
    return m;
}

QJsonObject purchase_details::Tax::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("name"), name);
    return o;
}

QString purchase_details::Tax::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("name")};
    return purchase_json::textForm("Tax", toJson(), order);
}

purchase_details::PaymentLine purchase_details::PaymentLine::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    purchase_details::PaymentLine m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.transactionId = requiredInt64(o, QStringLiteral("transactionId"));
    m.businessId = requiredInt64(o, QStringLiteral("businessId"));
    m.isReturn = requiredBool(o, QStringLiteral("isReturn"));
    m.amount = requiredString(o, QStringLiteral("amount"));
    m.method = requiredString(o, QStringLiteral("method"));
    m.paymentType = optionalString(o, QStringLiteral("paymentType"));
    m.transactionNo = optionalString(o, QStringLiteral("transactionNo"));
    m.cardTransactionNumber = optionalString(o, QStringLiteral("cardTransactionNumber"));
    m.cardNumber = optionalString(o, QStringLiteral("cardNumber"));
    m.cardType = optionalString(o, QStringLiteral("cardType")).value_or(QStringLiteral("credit"));
    m.cardHolderName = optionalString(o, QStringLiteral("cardHolderName"));
    m.cardMonth = optionalString(o, QStringLiteral("cardMonth"));
    m.cardYear = optionalString(o, QStringLiteral("cardYear"));
    m.cardSecurity = optionalString(o, QStringLiteral("cardSecurity"));
    m.chequeNumber = optionalString(o, QStringLiteral("chequeNumber"));
    m.bankAccountNumber = optionalString(o, QStringLiteral("bankAccountNumber"));
    m.paidOn = requiredString(o, QStringLiteral("paidOn"));
    m.createdBy = requiredInt64(o, QStringLiteral("createdBy"));
    m.paidThroughLink = optionalInt64(o, QStringLiteral("paidThroughLink")).value_or(0);
    m.gateway = optionalString(o, QStringLiteral("gateway"));
    m.isAdvance = optionalInt64(o, QStringLiteral("isAdvance")).value_or(0);
    m.paymentFor = requiredInt64(o, QStringLiteral("paymentFor"));
    m.parentId = optionalInt64(o, QStringLiteral("parentId"));
    m.note = optionalString(o, QStringLiteral("note"));
    m.document = optionalString(o, QStringLiteral("document"));
    m.paymentRefNo = requiredString(o, QStringLiteral("paymentRefNo"));
    m.accountId = optionalInt64(o, QStringLiteral("accountId"));
    m.createdAt = requiredString(o, QStringLiteral("createdAt"));
    m.updatedAt = requiredString(o, QStringLiteral("updatedAt"));
    return m;
}

QJsonObject purchase_details::PaymentLine::toJson() const
{
    using namespace purchase_json;
    QJsonObject o;
    o.insert(QStringLiteral("id"), number(id));
    o.insert(QStringLiteral("transactionId"), number(transactionId));
    o.insert(QStringLiteral("businessId"), number(businessId));
    o.insert(QStringLiteral("isReturn"), isReturn);
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("method"), method);
    o.insert(QStringLiteral("paymentType"), purchase_json::text(paymentType));
    o.insert(QStringLiteral("transactionNo"), purchase_json::text(transactionNo));
    o.insert(QStringLiteral("cardTransactionNumber"), purchase_json::text(cardTransactionNumber));
    o.insert(QStringLiteral("cardNumber"), purchase_json::text(cardNumber));
    o.insert(QStringLiteral("cardType"), cardType);
    o.insert(QStringLiteral("cardHolderName"), purchase_json::text(cardHolderName));
    o.insert(QStringLiteral("cardMonth"), purchase_json::text(cardMonth));
    o.insert(QStringLiteral("cardYear"), purchase_json::text(cardYear));
    o.insert(QStringLiteral("cardSecurity"), purchase_json::text(cardSecurity));
    o.insert(QStringLiteral("chequeNumber"), purchase_json::text(chequeNumber));
    o.insert(QStringLiteral("bankAccountNumber"), purchase_json::text(bankAccountNumber));
    o.insert(QStringLiteral("paidOn"), paidOn);
    o.insert(QStringLiteral("createdBy"), number(createdBy));
    o.insert(QStringLiteral("paidThroughLink"), number(paidThroughLink));
    o.insert(QStringLiteral("gateway"), purchase_json::text(gateway));
    o.insert(QStringLiteral("isAdvance"), number(isAdvance));
    o.insert(QStringLiteral("paymentFor"), number(paymentFor));
    o.insert(QStringLiteral("parentId"), number(parentId));
    o.insert(QStringLiteral("note"), purchase_json::text(note));
    o.insert(QStringLiteral("document"), purchase_json::text(document));
    o.insert(QStringLiteral("paymentRefNo"), paymentRefNo);
    o.insert(QStringLiteral("accountId"), number(accountId));
    o.insert(QStringLiteral("createdAt"), createdAt);
    o.insert(QStringLiteral("updatedAt"), updatedAt);
    return o;
}

QString purchase_details::PaymentLine::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("transactionId"), QStringLiteral("businessId"), QStringLiteral("isReturn"), QStringLiteral("amount"), QStringLiteral("method"), QStringLiteral("paymentType"), QStringLiteral("transactionNo"), QStringLiteral("cardTransactionNumber"), QStringLiteral("cardNumber"), QStringLiteral("cardType"), QStringLiteral("cardHolderName"), QStringLiteral("cardMonth"), QStringLiteral("cardYear"), QStringLiteral("cardSecurity"), QStringLiteral("chequeNumber"), QStringLiteral("bankAccountNumber"), QStringLiteral("paidOn"), QStringLiteral("createdBy"), QStringLiteral("paidThroughLink"), QStringLiteral("gateway"), QStringLiteral("isAdvance"), QStringLiteral("paymentFor"), QStringLiteral("parentId"), QStringLiteral("note"), QStringLiteral("document"), QStringLiteral("paymentRefNo"), QStringLiteral("accountId"), QStringLiteral("createdAt"), QStringLiteral("updatedAt")};
    return purchase_json::textForm("PaymentLine", toJson(), order);
}

PurchaseLine PurchaseLine::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseLine m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.transactionId = requiredInt64(o, QStringLiteral("transactionId"));
    m.productId = requiredInt64(o, QStringLiteral("productId"));
    m.variationId = requiredInt64(o, QStringLiteral("variationId"));
    m.quantity = requiredDouble(o, QStringLiteral("quantity"));
    m.purchasePrice = requiredString(o, QStringLiteral("purchasePrice"));
    m.purchasePriceIncTax = requiredString(o, QStringLiteral("purchasePriceIncTax"));
    m.product = purchase_json::record<purchase_details::Product>(o, QStringLiteral("product"));
    m.variations = purchase_json::record<purchase_details::Variation>(o, QStringLiteral("variations"));
    m.subUnit = purchase_json::optionalRecord<purchase_details::Unit>(o, QStringLiteral("subUnit"));
    m.readFrom(o);
    return m;
}

QJsonObject PurchaseLine::toJson() const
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
    o.insert(QStringLiteral("product"), product.toJson());
    o.insert(QStringLiteral("variations"), variations.toJson());
    o.insert(QStringLiteral("subUnit"), optionalJson(subUnit));
    writeTo(o);
    return o;
}

QString PurchaseLine::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("transactionId"), QStringLiteral("productId"), QStringLiteral("variationId"), QStringLiteral("quantity"), QStringLiteral("purchasePrice"), QStringLiteral("purchasePriceIncTax"), QStringLiteral("product"), QStringLiteral("variations"), QStringLiteral("subUnit")};
    return purchase_json::textForm("PurchaseLine", toJson(), order);
}

double PurchaseData::discountMoney() const
{
    if (discountType == QStringLiteral("percentage"))
        return totalBeforeTax * discountAmount / 100.0;
    return discountAmount;
}

PurchaseData PurchaseData::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    PurchaseData m;
    m.id = requiredInt64(o, QStringLiteral("id"));
    m.businessId = requiredInt64(o, QStringLiteral("businessId"));
    m.locationId = requiredInt64(o, QStringLiteral("locationId"));
    m.type = requiredString(o, QStringLiteral("type"));
    m.status = requiredString(o, QStringLiteral("status"));
    m.paymentStatus = requiredString(o, QStringLiteral("paymentStatus"));
    m.refNo = optionalString(o, QStringLiteral("refNo"));
    m.shippingCharges = optionalString(o, QStringLiteral("shippingCharges"));
    m.roundOffAmount = optionalString(o, QStringLiteral("roundOffAmount"));
    m.additionalNotes = optionalString(o, QStringLiteral("additionalNotes"));
    m.staffNote = optionalString(o, QStringLiteral("staffNote"));
    m.transactionDate = requiredString(o, QStringLiteral("transactionDate"));
    m.totalBeforeTax = requiredDouble(o, QStringLiteral("totalBeforeTax"));
    m.taxAmount = requiredDouble(o, QStringLiteral("taxAmount"));
    m.discountAmount = requiredDouble(o, QStringLiteral("discountAmount"));
    m.finalTotal = requiredDouble(o, QStringLiteral("finalTotal"));
    m.contactId = requiredInt64(o, QStringLiteral("contactId"));
    m.contact = purchase_json::record<purchase_details::Contact>(o, QStringLiteral("contact"));
    m.purchaseLines = purchase_json::recordList<PurchaseLine>(o, QStringLiteral("purchaseLines"));
    m.location = purchase_json::record<BusinessLocation>(o, QStringLiteral("location"));
    m.paymentLines = purchase_json::recordList<purchase_details::PaymentLine>(o, QStringLiteral("paymentLines"));
    m.tax = purchase_json::optionalRecord<purchase_details::Tax>(o, QStringLiteral("tax"));
    m.extra = optionalObject(o, QStringLiteral("extra"));
    m.payTermNumber = optionalInt64(o, QStringLiteral("payTermNumber"));
    m.payTermType = optionalString(o, QStringLiteral("payTermType"));
    m.shippingDetails = optionalString(o, QStringLiteral("shippingDetails"));
    m.discountType = optionalString(o, QStringLiteral("discountType"));
    return m;
}

QJsonObject PurchaseData::toJson() const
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
    o.insert(QStringLiteral("roundOffAmount"), purchase_json::text(roundOffAmount));
    o.insert(QStringLiteral("additionalNotes"), purchase_json::text(additionalNotes));
    o.insert(QStringLiteral("staffNote"), purchase_json::text(staffNote));
    o.insert(QStringLiteral("transactionDate"), transactionDate);
    o.insert(QStringLiteral("totalBeforeTax"), totalBeforeTax);
    o.insert(QStringLiteral("taxAmount"), taxAmount);
    o.insert(QStringLiteral("discountAmount"), discountAmount);
    o.insert(QStringLiteral("finalTotal"), finalTotal);
    o.insert(QStringLiteral("contactId"), number(contactId));
    o.insert(QStringLiteral("contact"), contact.toJson());
    o.insert(QStringLiteral("purchaseLines"), listJson(purchaseLines));
    o.insert(QStringLiteral("location"), location.toJson());
    o.insert(QStringLiteral("paymentLines"), listJson(paymentLines));
    o.insert(QStringLiteral("tax"), optionalJson(tax));
    o.insert(QStringLiteral("extra"), extra ? QJsonValue(*extra) : QJsonValue());
    o.insert(QStringLiteral("payTermNumber"), number(payTermNumber));
    o.insert(QStringLiteral("payTermType"), purchase_json::text(payTermType));
    o.insert(QStringLiteral("shippingDetails"), purchase_json::text(shippingDetails));
    if (discountType)
        o.insert(QStringLiteral("discountType"), *discountType);
    return o;
}

QString PurchaseData::toString() const
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("businessId"), QStringLiteral("locationId"), QStringLiteral("type"), QStringLiteral("status"), QStringLiteral("paymentStatus"), QStringLiteral("refNo"), QStringLiteral("shippingCharges"), QStringLiteral("roundOffAmount"), QStringLiteral("additionalNotes"), QStringLiteral("staffNote"), QStringLiteral("transactionDate"), QStringLiteral("totalBeforeTax"), QStringLiteral("taxAmount"), QStringLiteral("discountAmount"), QStringLiteral("finalTotal"), QStringLiteral("contactId"), QStringLiteral("contact"), QStringLiteral("purchaseLines"), QStringLiteral("location"), QStringLiteral("paymentLines"), QStringLiteral("tax"), QStringLiteral("extra"), QStringLiteral("payTermNumber"), QStringLiteral("payTermType"), QStringLiteral("shippingDetails"), QStringLiteral("discountType")};
    return purchase_json::textForm("PurchaseData", toJson(), order);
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
