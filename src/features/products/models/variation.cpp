#include "features/products/models/variation.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "features/products/models/model_json.h"
#include "features/products/models/price_text.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>

using namespace jsonfields;

namespace {

using product_json::hashOfJson;
using product_json::listOf;
using product_json::t;

template <class T>
QJsonArray arrayOf(const QList<T>& list)
{
    QJsonArray a;
    for (const T& e : list)
        a.append(e.toJson());
    return a;
}

} // namespace

size_t qHash(const VariationLocationDetail& d, size_t seed) { return hashOfJson(d.toJson(), seed); }

size_t qHash(const VariationDetail& v, size_t seed)
{
    return qHashMulti(hashOfJson(v.toJson(), seed), v.localId.value_or(0), v.localId.has_value(),
                      v.productLocalId.value_or(0), v.productLocalId.has_value());
}

SellingPriceGroupPrice SellingPriceGroupPrice::fromJson(const QJsonObject& o)
{
    SellingPriceGroupPrice p;
    p.id = requiredInt(o, QStringLiteral("id"));
    p.variationId = requiredInt(o, QStringLiteral("variationId"));
    p.priceGroupId = requiredInt(o, QStringLiteral("priceGroupId"));
    p.priceIncTax = requiredDouble(o, QStringLiteral("priceIncTax"));
    p.priceType = requiredString(o, QStringLiteral("priceType"));
    p.createdAt = optionalString(o, QStringLiteral("createdAt"));
    p.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    return p;
}

QJsonObject SellingPriceGroupPrice::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("variationId"), variationId},
            {QStringLiteral("priceGroupId"), priceGroupId},
            {QStringLiteral("priceIncTax"), priceIncTax},
            {QStringLiteral("priceType"), priceType},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)}};
}

Media Media::fromJson(const QJsonObject& o)
{
    Media m;
    m.id = requiredInt(o, QStringLiteral("id"));
    m.businessId = optionalInt(o, QStringLiteral("businessId"));
    m.fileName = optionalString(o, QStringLiteral("fileName"));
    m.description = optionalString(o, QStringLiteral("description"));
    m.uploadedBy = optionalInt(o, QStringLiteral("uploadedBy"));
    m.modelId = optionalInt(o, QStringLiteral("modelId"));
    m.modelType = optionalString(o, QStringLiteral("modelType"));
    m.displayName = optionalString(o, QStringLiteral("displayName"));
    m.displayUrl = optionalString(o, QStringLiteral("displayUrl"));
    m.createdAt = optionalString(o, QStringLiteral("createdAt"));
    m.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    return m;
}

QJsonObject Media::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("businessId"), orNull(businessId)},
            {QStringLiteral("fileName"), orNull(fileName)},
            {QStringLiteral("description"), orNull(description)},
            {QStringLiteral("uploadedBy"), orNull(uploadedBy)},
            {QStringLiteral("modelId"), orNull(modelId)},
            {QStringLiteral("modelType"), orNull(modelType)},
            {QStringLiteral("displayName"), orNull(displayName)},
            {QStringLiteral("displayUrl"), orNull(displayUrl)},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)}};
}

VariationLocationDetail VariationLocationDetail::fromJson(const QJsonObject& o)
{
    VariationLocationDetail d;
    d.id = requiredInt(o, QStringLiteral("id"));
    d.productId = requiredInt(o, QStringLiteral("productId"));
    d.name = optionalString(o, QStringLiteral("name"));
    d.subSku = optionalString(o, QStringLiteral("subSku"));
    d.productVariationId = optionalInt(o, QStringLiteral("productVariationId"));
    d.variationId = requiredInt(o, QStringLiteral("variationId"));
    d.locationId = requiredInt(o, QStringLiteral("locationId"));
    d.qtyAvailable = requiredDouble(o, QStringLiteral("qtyAvailable"));
    d.createdAt = optionalString(o, QStringLiteral("createdAt"));
    d.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    return d;
}

QJsonObject VariationLocationDetail::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("productId"), productId},
            {QStringLiteral("name"), orNull(name)},
            {QStringLiteral("subSku"), orNull(subSku)},
            {QStringLiteral("productVariationId"), orNull(productVariationId)},
            {QStringLiteral("variationId"), variationId},
            {QStringLiteral("locationId"), locationId},
            {QStringLiteral("qtyAvailable"), qtyAvailable},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)}};
}

QString VariationLocationDetail::toString() const
{
    return QStringLiteral("VariationLocationDetail(id: %1, productId: %2, name: %3, subSku: %4, productVariationId: %5, "
                          "variationId: %6, locationId: %7, qtyAvailable: %8, createdAt: %9, updatedAt: %10)")
        .arg(QString::number(id), QString::number(productId), t(name), t(subSku), t(productVariationId),
             QString::number(variationId), QString::number(locationId), QString::number(qtyAvailable), t(createdAt))
        .arg(t(updatedAt));
}

VariationDetail VariationDetail::fromJson(const QJsonObject& o)
{
    VariationDetail v;
    v.id = requiredInt(o, QStringLiteral("id"));
    v.name = optionalString(o, QStringLiteral("name"));
    v.productId = optionalInt(o, QStringLiteral("productId"));
    v.subSku = optionalString(o, QStringLiteral("subSku"));
    v.productVariationId = optionalInt(o, QStringLiteral("productVariationId"));
    v.woocommerceVariationId = optionalInt(o, QStringLiteral("woocommerceVariationId"));
    v.variationValueId = optionalInt(o, QStringLiteral("variationValueId"));
    v.defaultPurchasePrice = optionalString(o, QStringLiteral("defaultPurchasePrice"));
    v.dppIncTax = optionalString(o, QStringLiteral("dppIncTax"));
    v.profitPercent = optionalString(o, QStringLiteral("profitPercent"));
    v.defaultSellPrice = optionalString(o, QStringLiteral("defaultSellPrice"));
    v.sellPriceIncTax = optionalString(o, QStringLiteral("sellPriceIncTax"));
    const QJsonValue combo = o.value(QStringLiteral("comboVariations"));
    if (!combo.isUndefined())
        v.comboVariations = combo;
    v.variationLocationDetails = listOf<VariationLocationDetail>(o, QStringLiteral("variationLocationDetails"));
    v.media = listOf<Media>(o, QStringLiteral("media"));
    v.discounts = listOf<Discount>(o, QStringLiteral("discounts"));
    v.sellingPriceGroup = listOf<SellingPriceGroupPrice>(o, QStringLiteral("sellingPriceGroup"));
    v.createdAt = optionalString(o, QStringLiteral("createdAt"));
    v.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    v.deletedAt = optionalString(o, QStringLiteral("deletedAt"));
    return v;
}

QJsonObject VariationDetail::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    putIfSet(o, QStringLiteral("name"), name);
    putIfSet(o, QStringLiteral("productId"), productId);
    putIfSet(o, QStringLiteral("subSku"), subSku);
    putIfSet(o, QStringLiteral("productVariationId"), productVariationId);
    putIfSet(o, QStringLiteral("woocommerceVariationId"), woocommerceVariationId);
    putIfSet(o, QStringLiteral("variationValueId"), variationValueId);
    putIfSet(o, QStringLiteral("defaultPurchasePrice"), defaultPurchasePrice);
    putIfSet(o, QStringLiteral("dppIncTax"), dppIncTax);
    putIfSet(o, QStringLiteral("profitPercent"), profitPercent);
    putIfSet(o, QStringLiteral("defaultSellPrice"), defaultSellPrice);
    putIfSet(o, QStringLiteral("sellPriceIncTax"), sellPriceIncTax);
    if (comboVariations)
        o.insert(QStringLiteral("comboVariations"), *comboVariations);
    o.insert(QStringLiteral("variationLocationDetails"), arrayOf(variationLocationDetails));
    o.insert(QStringLiteral("media"), arrayOf(media));
    o.insert(QStringLiteral("discounts"), arrayOf(discounts));
    o.insert(QStringLiteral("sellingPriceGroup"), arrayOf(sellingPriceGroup));
    putIfSet(o, QStringLiteral("createdAt"), createdAt);
    putIfSet(o, QStringLiteral("updatedAt"), updatedAt);
    putIfSet(o, QStringLiteral("deletedAt"), deletedAt);
    return o;
}

QString VariationDetail::toString() const
{
    return QStringLiteral("VariationDetail(id: %1, localId: %2, name: %3, productId: %4, productLocalId: %5, subSku: %6, "
                          "productVariationId: %7, sellPriceIncTax: %8, variationLocationDetails: %9)")
        .arg(QString::number(id), t(localId), t(name), t(productId), t(productLocalId), t(subSku),
             t(productVariationId), t(sellPriceIncTax), QString::number(variationLocationDetails.size()));
}

double VariationDetail::quantityForLocation(int locationId) const
{
    for (const VariationLocationDetail& d : variationLocationDetails)
        if (d.locationId == locationId)
            return d.qtyAvailable;
    return 0.0;
}

double VariationDetail::effectiveSellPrice(std::optional<int> groupId) const
{
    if (groupId) {
        for (const SellingPriceGroupPrice& p : sellingPriceGroup)
            if (p.priceGroupId == *groupId)
                return p.priceIncTax;
    }
    return sellPriceIncTax ? parsePriceTextOrZero(*sellPriceIncTax) : 0.0;
}

VariationDetail VariationDetail::toApiVariation() const
{
    VariationDetail v;
    v.id = id;
    v.subSku = subSku;
    v.name = name.value_or(QString());
    return v;
}

SimpleProduct SimpleProduct::fromJson(const QJsonObject& o)
{
    SimpleProduct p;
    p.id = requiredInt(o, QStringLiteral("id"));
    p.name = requiredString(o, QStringLiteral("name"));
    p.sku = requiredString(o, QStringLiteral("sku"));
    p.businessId = requiredInt(o, QStringLiteral("businessId"));
    p.type = requiredString(o, QStringLiteral("type"));
    p.unitId = optionalInt(o, QStringLiteral("unitId"));
    p.brandId = optionalInt(o, QStringLiteral("brandId"));
    p.categoryId = optionalInt(o, QStringLiteral("categoryId"));
    p.subCategoryId = optionalInt(o, QStringLiteral("subCategoryId"));
    p.taxId = optionalInt(o, QStringLiteral("taxId"));
    p.taxType = optionalString(o, QStringLiteral("taxType"));
    p.enableStock = requiredBool(o, QStringLiteral("enableStock"));
    p.alertQuantity = optionalString(o, QStringLiteral("alertQuantity"));
    p.barcodeType = optionalString(o, QStringLiteral("barcodeType"));
    const QJsonValue serial = o.value(QStringLiteral("enableSerialNumber"));
    if (!isAbsent(serial))
        p.enableSerialNumber = requiredBool(o, QStringLiteral("enableSerialNumber"));
    p.image = optionalString(o, QStringLiteral("image"));
    p.imageUrl = optionalString(o, QStringLiteral("imageUrl"));
    p.createdBy = optionalInt(o, QStringLiteral("createdBy"));
    p.warrantyId = optionalInt(o, QStringLiteral("warrantyId"));
    p.isInactive = requiredBool(o, QStringLiteral("isInactive"));
    p.notForSelling = requiredBool(o, QStringLiteral("notForSelling"));
    return p;
}

QJsonObject SimpleProduct::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("sku"), sku},
            {QStringLiteral("businessId"), businessId},
            {QStringLiteral("type"), type},
            {QStringLiteral("unitId"), orNull(unitId)},
            {QStringLiteral("brandId"), orNull(brandId)},
            {QStringLiteral("categoryId"), orNull(categoryId)},
            {QStringLiteral("subCategoryId"), orNull(subCategoryId)},
            {QStringLiteral("taxId"), orNull(taxId)},
            {QStringLiteral("taxType"), orNull(taxType)},
            {QStringLiteral("enableStock"), enableStock},
            {QStringLiteral("alertQuantity"), orNull(alertQuantity)},
            {QStringLiteral("barcodeType"), orNull(barcodeType)},
            {QStringLiteral("enableSerialNumber"), orNull(enableSerialNumber)},
            {QStringLiteral("image"), orNull(image)},
            {QStringLiteral("imageUrl"), orNull(imageUrl)},
            {QStringLiteral("createdBy"), orNull(createdBy)},
            {QStringLiteral("warrantyId"), orNull(warrantyId)},
            {QStringLiteral("isInactive"), isInactive},
            {QStringLiteral("notForSelling"), notForSelling}};
}

VariationDetail::VariationDetail() = default;
VariationDetail::VariationDetail(const VariationDetail&) = default;
VariationDetail::VariationDetail(VariationDetail&&) noexcept = default;
VariationDetail& VariationDetail::operator=(const VariationDetail&) = default;
VariationDetail& VariationDetail::operator=(VariationDetail&&) noexcept = default;
VariationDetail::~VariationDetail() = default;
