/*
 * Reads products from the server's JSON, writes them back, and compares, hashes and totals them.
 * Product::fromJson sets the locations aside, turns text ids in the rest into numbers, then fills
 * the fields and hands nested records to their own readers; ProductVariation::fromJson counts on
 * that conversion having run. The locations go through a small per-thread cache. toJson leaves out
 * localId, isLocalOnly and syncStatus, so operator== and qHash take those from the fields. Stock
 * totals and effective prices are worked out from the variation groups on each call.
 */
#include "features/products/models/product.h"

#include "core/json/json_fields.h"
#include "core/json/json_keys.h"
#include "core/json/json_readers.h"
#include "features/products/models/model_json.h"
#include "features/products/models/price_text.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace jsonfields;

namespace {

using product_json::hashOfJson;
using product_json::listOf;
using product_json::t;

// The id keys of a product and of the records it carries (unit, brand,
// category, variations, their values and media): the server may send them as
// text, and the reader wants numbers.
const QSet<QString>& productIdKeys()
{
    // Built once, on the first call, and shared from then on; C++ makes that first build
    // thread-safe. A numeric key missing here stays text, and a reader that insists on a JSON
    // number, as ProductVariation::fromJson does for its id, would fail on it.
    static const QSet<QString> keys{
        QStringLiteral("id"),          QStringLiteral("localId"),       QStringLiteral("businessId"),
        QStringLiteral("uploadedBy"),  QStringLiteral("modelId"),       QStringLiteral("expiryPeriod"),
        QStringLiteral("createdBy"),   QStringLiteral("warrantyId"),    QStringLiteral("woocommerceProductId"),
        QStringLiteral("variationTemplateId"), QStringLiteral("productId"), QStringLiteral("unitId"),
        QStringLiteral("brandId"),     QStringLiteral("categoryId"),    QStringLiteral("subCategoryId"),
        QStringLiteral("taxId"),       QStringLiteral("productVariationId"), QStringLiteral("woocommerceVariationId"),
        QStringLiteral("variationValueId"), QStringLiteral("baseUnitId"), QStringLiteral("baseUnitMultiplier"),
        QStringLiteral("parentId"),    QStringLiteral("woocommerceCatId"), QStringLiteral("invoiceSchemeId"),
    };
    return keys;
}

// A nested record, read by its own reader when the key holds a value.
template <class T>
std::optional<T> recordOf(const QJsonObject& o, const QString& key)
{
    // No record gives an empty optional rather than a default-built T, so "no brand" stays
    // distinct from a brand with empty fields.
    const std::optional<QJsonObject> object = optionalObject(o, key);
    if (!object)
        return std::nullopt;
    return T::fromJson(*object);
}

// Leaves the key out altogether when there is no record, so recordOf finds nothing there when the
// result is read back.
template <class T>
void putRecord(QJsonObject& o, const QString& key, const std::optional<T>& record)
{
    if (record)
        o.insert(key, record->toJson());
}

// A whole number from any JSON number (fraction dropped) or numeric text;
// a non-numeric text gives nothing; a boolean, object or list fails.
std::optional<int> wholeNumber(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    // The cast cuts toward zero: 12.9 becomes 12 and -3.7 becomes -3.
    if (v.isDouble())
        return int(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        // Going through double lets a text such as " 12.00 " give 12, where toInt would refuse it.
        // "abc" leaves ok false, and the field stays empty while the rest of the product is still
        // read.
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<int>(int(d)) : std::nullopt;
    }
    // No return follows, so this relies on fail not coming back.
    fail(key, QStringLiteral("int"), v);
}

// The product's locations (`value`, as the server sent it). Every product of
// a page carries the same few location records in full; each distinct one
// has its text ids converted and is read once per thread, and that reading
// is reused while the records stay the same.
QList<BusinessLocation> productLocationsOf(const QJsonValue& value)
{
    const QString key = QStringLiteral("productLocations");
    if (isAbsent(value))
        return {};
    if (!value.isArray())
        fail(key, QStringLiteral("List"), value);
    // Pairs each raw record with its reading. Being thread_local it needs no lock, and it outlives
    // the call, so later products on the same thread find it filled.
    thread_local QList<std::pair<QJsonObject, BusinessLocation>> read;
    QList<BusinessLocation> out;
    for (const QJsonValue& e : value.toArray()) {
        if (!e.isObject())
            fail(key, QStringLiteral("Map"), e);
        const QJsonObject record = e.toObject();
        // The whole record is compared, as it was before any id conversion, so a change in any
        // field counts as a new record and is read afresh. With at most eight entries a linear
        // search is enough.
        const auto known = std::find_if(read.cbegin(), read.cend(), [&](const auto& r) { return r.first == record; });
        if (known != read.cend()) {
            out.append(known->second);
            continue;
        }
        BusinessLocation l = productLocationFromJson(record);
        // Makes room by dropping the entry read longest ago. A hit does not move an entry, so with
        // nine distinct records in turn the first is dropped for the ninth, and is read again if
        // it comes back.
        if (read.size() >= 8)
            read.removeFirst();
        // The cache takes its copy before l is moved into the result; the other way round it would
        // keep a moved-from location. A record whose reading fails never gets this far, so it is
        // not cached.
        read.append({record, l});
        out.append(std::move(l));
    }
    return out;
}

} // namespace

// Uses the same key set as the rest of the product. productLocationsOf reuses what this returns
// for equal records, so the result must depend on the record alone.
BusinessLocation productLocationFromJson(const QJsonObject& record)
{
    return BusinessLocation::fromJson(numericIdsFromText(record, productIdKeys()).toObject());
}

ProductVariation ProductVariation::fromJson(const QJsonObject& o)
{
    ProductVariation g;
    const QJsonValue id = o.value(QStringLiteral("id"));
    // Stricter than wholeNumber below: a missing, null or text id fails. Text ids get through only
    // because Product::fromJson has converted them first, so run the same conversion before
    // calling this on its own.
    if (!id.isDouble())
        fail(QStringLiteral("id"), QStringLiteral("int"), id);
    g.id = int(id.toDouble());
    g.variationTemplateId = wholeNumber(o, QStringLiteral("variationTemplateId"));
    g.name = optionalString(o, QStringLiteral("name"));
    g.productId = wholeNumber(o, QStringLiteral("productId"));
    g.isDummy = boolOr(o, QStringLiteral("isDummy"), false);
    // An absent list gives a group without variations, which is why firstVariation checks the
    // inner list too.
    g.variations = listOf<VariationDetail>(o, QStringLiteral("variations"));
    g.createdAt = optionalString(o, QStringLiteral("createdAt"));
    g.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    return g;
}

QJsonObject ProductVariation::toJson() const
{
    QJsonArray vs;
    for (const VariationDetail& v : variations)
        vs.append(v.toJson());
    // Unset fields are written as well, through orNull, whereas Product::toJson leaves their keys
    // out.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("variationTemplateId"), orNull(variationTemplateId)},
            {QStringLiteral("name"), orNull(name)},
            {QStringLiteral("productId"), orNull(productId)},
            {QStringLiteral("isDummy"), isDummy},
            {QStringLiteral("variations"), vs},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)}};
}

// Takes the ids as a JSON list or as a text holding one: the list [1, 2] and the text "[1,2]" give
// the same result. An empty list stays an empty list, while null, a missing value or a text that
// does not parse as a list gives nothing; the two cases remain distinct.
std::optional<QList<int>> subUnitIdsFromJson(const QJsonValue& value)
{
    QJsonArray array;
    if (value.isArray()) {
        array = value.toArray();
    } else if (value.isString()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return std::nullopt;
        array = doc.array();
    } else {
        return std::nullopt;
    }
    QList<int> out;
    // Entries are judged one by one: 2.9 becomes 2 and " 7 " becomes 7, while "7.5", "abc", null
    // and booleans are skipped without failing the list, so the result can be shorter than the
    // input.
    for (const QJsonValue& e : array) {
        if (e.isDouble()) {
            out.append(int(e.toDouble()));
        } else if (e.isString()) {
            bool ok = false;
            const int n = e.toString().trimmed().toInt(&ok);
            if (ok)
                out.append(n);
        }
    }
    return out;
}

Product Product::fromJson(const QJsonObject& raw)
{
    // The locations are converted and read apart: they repeat from product to product.
    QJsonObject rest = raw;
    // take removes the key from the copy, so the conversion below does not walk the locations, and
    // raw stays as it was. A missing key yields an undefined value, for which productLocationsOf
    // returns an empty list.
    const QJsonValue locations = rest.take(QStringLiteral("productLocations"));
    const QJsonObject o = numericIdsFromText(rest, productIdKeys()).toObject();
    // localId, isLocalOnly and syncStatus are not read from the JSON. They keep Product's
    // defaults, so a caller that knows them has to set them afterwards.
    Product p;
    // id, businessId, name, type, sku, enableStock and isInactive go through the required readers;
    // the other fields may be empty or have a fallback.
    p.id = intFromStringRequired(o.value(QStringLiteral("id")));
    p.name = requiredString(o, QStringLiteral("name"));
    p.businessId = intFromStringRequired(o.value(QStringLiteral("businessId")));
    p.type = requiredString(o, QStringLiteral("type"));
    p.unitId = intFromStringOptional(o.value(QStringLiteral("unitId")));
    p.brandId = intFromStringOptional(o.value(QStringLiteral("brandId")));
    p.categoryId = intFromStringOptional(o.value(QStringLiteral("categoryId")));
    p.subCategoryId = intFromStringOptional(o.value(QStringLiteral("subCategoryId")));
    p.taxId = intFromStringOptional(o.value(QStringLiteral("taxId")));
    p.taxType = optionalString(o, QStringLiteral("taxType"));
    p.enableStock = requiredBool(o, QStringLiteral("enableStock"));
    p.alertQuantity = optionalString(o, QStringLiteral("alertQuantity"));
    p.sku = requiredString(o, QStringLiteral("sku"));
    p.barcodeType = optionalString(o, QStringLiteral("barcodeType"));
    p.expiryPeriod = wholeNumber(o, QStringLiteral("expiryPeriod"));
    p.expiryPeriodType = optionalString(o, QStringLiteral("expiryPeriodType"));
    p.enableSerialNumber = boolOr(o, QStringLiteral("enableSerialNumber"), false);
    p.weight = optionalString(o, QStringLiteral("weight"));
    p.productCustomField1 = optionalString(o, QStringLiteral("productCustomField1"));
    p.productCustomField2 = optionalString(o, QStringLiteral("productCustomField2"));
    p.productCustomField3 = optionalString(o, QStringLiteral("productCustomField3"));
    p.productCustomField4 = optionalString(o, QStringLiteral("productCustomField4"));
    p.image = optionalString(o, QStringLiteral("image"));
    p.productDescription = optionalString(o, QStringLiteral("productDescription"));
    p.createdBy = wholeNumber(o, QStringLiteral("createdBy"));
    p.warrantyId = wholeNumber(o, QStringLiteral("warrantyId"));
    p.isInactive = requiredBool(o, QStringLiteral("isInactive"));
    p.notForSelling = boolOr(o, QStringLiteral("notForSelling"), false);
    p.repairModelId = optionalString(o, QStringLiteral("repairModelId"));
    p.ecomShippingClassId = optionalString(o, QStringLiteral("ecomShippingClassId"));
    // Alone among the flags with a fallback, this one is true when absent; enableSerialNumber,
    // notForSelling and woocommerceDisableSync become false.
    p.ecomActiveInStore = boolOr(o, QStringLiteral("ecomActiveInStore"), true);
    p.woocommerceProductId = wholeNumber(o, QStringLiteral("woocommerceProductId"));
    p.woocommerceMediaId = optionalString(o, QStringLiteral("woocommerceMediaId"));
    p.woocommerceDisableSync = boolOr(o, QStringLiteral("woocommerceDisableSync"), false);
    p.imageUrl = optionalString(o, QStringLiteral("imageUrl"));
    p.subUnitIds = subUnitIdsFromJson(o.value(QStringLiteral("subUnitIds")));
    p.brand = recordOf<Brand>(o, QStringLiteral("brand"));
    p.unit = recordOf<Unit>(o, QStringLiteral("unit"));
    p.category = recordOf<Category>(o, QStringLiteral("category"));
    p.subCategory = recordOf<Category>(o, QStringLiteral("subCategory"));
    p.productTax = recordOf<TaxRate>(o, QStringLiteral("productTax"));
    p.productVariations = listOf<ProductVariation>(o, QStringLiteral("productVariations"));
    // Passes the value set aside above, still unconverted, because the cache compares records in
    // that form.
    p.productLocations = productLocationsOf(locations);
    // Held through a shared pointer to const: copies of the product share one warranty object, and
    // none can alter it for the others.
    if (auto w = recordOf<Warranty>(o, QStringLiteral("warranty")))
        p.warranty = std::make_shared<const Warranty>(std::move(*w));
    p.createdAt = optionalString(o, QStringLiteral("createdAt"));
    p.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    p.deletedAt = optionalString(o, QStringLiteral("deletedAt"));
    return p;
}

// Unset optional fields leave no key, while the required fields, the flags and the lists of groups
// and locations are written every time, the lists even when empty.
QJsonObject Product::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("businessId"), businessId);
    o.insert(QStringLiteral("type"), type);
    putIfSet(o, QStringLiteral("unitId"), unitId);
    putIfSet(o, QStringLiteral("brandId"), brandId);
    putIfSet(o, QStringLiteral("categoryId"), categoryId);
    putIfSet(o, QStringLiteral("subCategoryId"), subCategoryId);
    putIfSet(o, QStringLiteral("taxId"), taxId);
    putIfSet(o, QStringLiteral("taxType"), taxType);
    o.insert(QStringLiteral("enableStock"), enableStock);
    putIfSet(o, QStringLiteral("alertQuantity"), alertQuantity);
    o.insert(QStringLiteral("sku"), sku);
    putIfSet(o, QStringLiteral("barcodeType"), barcodeType);
    putIfSet(o, QStringLiteral("expiryPeriod"), expiryPeriod);
    putIfSet(o, QStringLiteral("expiryPeriodType"), expiryPeriodType);
    o.insert(QStringLiteral("enableSerialNumber"), enableSerialNumber);
    putIfSet(o, QStringLiteral("weight"), weight);
    putIfSet(o, QStringLiteral("productCustomField1"), productCustomField1);
    putIfSet(o, QStringLiteral("productCustomField2"), productCustomField2);
    putIfSet(o, QStringLiteral("productCustomField3"), productCustomField3);
    putIfSet(o, QStringLiteral("productCustomField4"), productCustomField4);
    putIfSet(o, QStringLiteral("image"), image);
    putIfSet(o, QStringLiteral("productDescription"), productDescription);
    putIfSet(o, QStringLiteral("createdBy"), createdBy);
    putIfSet(o, QStringLiteral("warrantyId"), warrantyId);
    o.insert(QStringLiteral("isInactive"), isInactive);
    o.insert(QStringLiteral("notForSelling"), notForSelling);
    putIfSet(o, QStringLiteral("repairModelId"), repairModelId);
    putIfSet(o, QStringLiteral("ecomShippingClassId"), ecomShippingClassId);
    o.insert(QStringLiteral("ecomActiveInStore"), ecomActiveInStore);
    putIfSet(o, QStringLiteral("woocommerceProductId"), woocommerceProductId);
    putIfSet(o, QStringLiteral("woocommerceMediaId"), woocommerceMediaId);
    o.insert(QStringLiteral("woocommerceDisableSync"), woocommerceDisableSync);
    putIfSet(o, QStringLiteral("imageUrl"), imageUrl);
    // An empty list is still written, as []; only an unset one leaves the key out, which keeps the
    // distinction subUnitIdsFromJson makes.
    if (subUnitIds) {
        QJsonArray a;
        for (int n : *subUnitIds)
            a.append(n);
        o.insert(QStringLiteral("subUnitIds"), a);
    }
    putRecord(o, QStringLiteral("brand"), brand);
    putRecord(o, QStringLiteral("unit"), unit);
    putRecord(o, QStringLiteral("category"), category);
    putRecord(o, QStringLiteral("subCategory"), subCategory);
    putRecord(o, QStringLiteral("productTax"), productTax);
    QJsonArray groups;
    for (const ProductVariation& g : productVariations)
        groups.append(g.toJson());
    o.insert(QStringLiteral("productVariations"), groups);
    QJsonArray locations;
    for (const BusinessLocation& l : productLocations)
        locations.append(l.toJson());
    o.insert(QStringLiteral("productLocations"), locations);
    if (warranty)
        o.insert(QStringLiteral("warranty"), warranty->toJson());
    putIfSet(o, QStringLiteral("createdAt"), createdAt);
    putIfSet(o, QStringLiteral("updatedAt"), updatedAt);
    putIfSet(o, QStringLiteral("deletedAt"), deletedAt);
    return o;
}

QString Product::toString() const
{
    // The first arg call fills the nine lowest placeholders in one pass, and the second fills the
    // two left over, %10 and %11. The groups are shown as a count only.
    return QStringLiteral("Product(id: %1, localId: %2, name: %3, businessId: %4, type: %5, sku: %6, enableStock: %7, "
                          "isInactive: %8, productVariations: %9, isLocalOnly: %10, syncStatus: %11)")
        .arg(QString::number(id), t(localId), name, QString::number(businessId), type, sku, t(enableStock),
             t(isInactive), QString::number(productVariations.size()))
        .arg(t(isLocalOnly), syncStatusText(syncStatus));
}

// Written out field by field, so a new member is ignored until it is added here. Keep it in step
// with toJson: qHash works from the JSON, and a field written there but not compared here could
// give equal products different hashes.
bool Product::operator==(const Product& o) const
{
    return id == o.id && localId == o.localId && name == o.name && businessId == o.businessId && type == o.type
           && unitId == o.unitId && brandId == o.brandId && categoryId == o.categoryId
           && subCategoryId == o.subCategoryId && taxId == o.taxId && taxType == o.taxType
           && enableStock == o.enableStock && alertQuantity == o.alertQuantity && sku == o.sku
           && barcodeType == o.barcodeType && expiryPeriod == o.expiryPeriod && expiryPeriodType == o.expiryPeriodType
           && enableSerialNumber == o.enableSerialNumber && weight == o.weight
           && productCustomField1 == o.productCustomField1 && productCustomField2 == o.productCustomField2
           && productCustomField3 == o.productCustomField3 && productCustomField4 == o.productCustomField4
           && image == o.image && productDescription == o.productDescription && createdBy == o.createdBy
           && warrantyId == o.warrantyId && isInactive == o.isInactive && notForSelling == o.notForSelling
           && repairModelId == o.repairModelId && ecomShippingClassId == o.ecomShippingClassId
           && ecomActiveInStore == o.ecomActiveInStore && woocommerceProductId == o.woocommerceProductId
           && woocommerceMediaId == o.woocommerceMediaId && woocommerceDisableSync == o.woocommerceDisableSync
           && imageUrl == o.imageUrl && subUnitIds == o.subUnitIds && brand == o.brand && unit == o.unit
           && category == o.category && subCategory == o.subCategory && productTax == o.productTax
           && productVariations == o.productVariations && productLocations == o.productLocations
           && warranty == o.warranty && createdAt == o.createdAt && updatedAt == o.updatedAt
           && deletedAt == o.deletedAt && isLocalOnly == o.isLocalOnly && syncStatus == o.syncStatus;
}

// Hashes the compact JSON text. Groups that differ only in what toJson leaves out share a hash,
// which costs a hash container an extra comparison but does not make them equal.
size_t qHash(const ProductVariation& g, size_t seed) { return hashOfJson(g.toJson(), seed); }

// Starts from the JSON text and mixes in what it lacks. The warranty also joins by its address, so
// copies of one product, which share the warranty, hash alike.
size_t qHash(const Product& p, size_t seed)
{
    // has_value goes in beside value_or(0) so that an unset localId and a localId of 0 give
    // different input to the hash.
    size_t h = qHashMulti(hashOfJson(p.toJson(), seed), p.localId.value_or(0), p.localId.has_value(), p.isLocalOnly,
                          int(p.syncStatus), p.warranty.get());
    // The JSON form leaves the local ids of the variations out.
    for (const ProductVariation& g : p.productVariations)
        for (const VariationDetail& v : g.variations)
            h = qHashMulti(h, v.localId.value_or(0), v.productLocalId.value_or(0));
    return h;
}

// Adds up every stock record of that location across all groups and variations. With 3 and 2.5 at
// location 1 and 4 at location 2, location 1 gives 5.5. A location without records gives 0, the
// same as one whose stock is 0.
double Product::totalQuantityForLocation(int locationId) const
{
    double total = 0.0;
    for (const ProductVariation& g : productVariations)
        for (const VariationDetail& v : g.variations)
            for (const VariationLocationDetail& d : v.variationLocationDetails)
                if (d.locationId == locationId)
                    total += d.qtyAvailable;
    return total;
}

// The same walk without the location test, so the example above gives 9.5.
double Product::totalQuantity() const
{
    double total = 0.0;
    for (const ProductVariation& g : productVariations)
        for (const VariationDetail& v : g.variations)
            for (const VariationLocationDetail& d : v.variationLocationDetails)
                total += d.qtyAvailable;
    return total;
}

// Looks at the first group only: if that one is empty the result is null, even when a later group
// has variations. The pointer leads into this product's own lists, so use it only while the
// product lives and those lists are unchanged.
const VariationDetail* Product::firstVariation() const
{
    if (productVariations.isEmpty() || productVariations.first().variations.isEmpty())
        return nullptr;
    return &productVariations.first().variations.first();
}

// Reads the first variation's sellPriceIncTax text. No variation, no price and an unreadable text
// all give 0, so a result of 0 does not prove that a price of 0 was set.
double Product::effectiveSellPrice() const
{
    const VariationDetail* v = firstVariation();
    return v && v->sellPriceIncTax ? parsePriceTextOrZero(*v->sellPriceIncTax) : 0.0;
}

// Works as effectiveSellPrice does, with the same fallback to 0, but from defaultPurchasePrice:
// "12,50" gives 12.5.
double Product::effectivePurchasePrice() const
{
    const VariationDetail* v = firstVariation();
    return v && v->defaultPurchasePrice ? parsePriceTextOrZero(*v->defaultPurchasePrice) : 0.0;
}

// These work member by member, so a copy takes over the warranty pointer, not a new warranty. Keep
// the moves noexcept: std::vector, for one, copies its elements when it grows if moving them might
// throw.
Product::Product() = default;
Product::Product(const Product&) = default;
Product::Product(Product&&) noexcept = default;
Product& Product::operator=(const Product&) = default;
Product& Product::operator=(Product&&) noexcept = default;
Product::~Product() = default;
