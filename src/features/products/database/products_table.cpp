/*
 * Turns one product row into two read-outs: a JSON object keyed by field name, and a single text
 * for people to read. Both methods go through the same 38 fields in declaration order and hand
 * each one to a row_json helper, so the treatment of plain, optional and date values is decided
 * there. They are const, touch no database and share no state, so either can be called at any
 * time. The field list is written out by hand in both, and nothing at compile time ties it to the
 * struct.
 */
#include "features/products/database/products_table.h"

#include "core/database/row_json.h"

// Builds a new object on each call. A field added to ProductDbEntity stays out of the JSON until
// it gets its own insert here, and the code still compiles without it.
QJsonObject ProductDbEntity::toJson() const
{
    // QJsonObject keeps its keys sorted, so the order of the inserts does not show in the output.
    // Inserting one key twice would keep just the later value, so the literals must stay unique.
    QJsonObject o;
    // The key is a literal of its own: renaming the member does not change the JSON, and changing
    // the literal changes what readers of the JSON must look up.
    o.insert(QStringLiteral("localId"), row_json::value(localId));
    // Optional members are passed whole, with no has_value() test, so row_json::value decides what
    // an empty one becomes.
    o.insert(QStringLiteral("serverId"), row_json::value(serverId));
    o.insert(QStringLiteral("name"), row_json::value(name));
    o.insert(QStringLiteral("sku"), row_json::value(sku));
    o.insert(QStringLiteral("type"), row_json::value(type));
    o.insert(QStringLiteral("imageUrl"), row_json::value(imageUrl));
    // Both prices go out as stored; neither is worked out from the other or from the tax fields.
    o.insert(QStringLiteral("priceIncTax"), row_json::value(priceIncTax));
    o.insert(QStringLiteral("priceExcTax"), row_json::value(priceExcTax));
    o.insert(QStringLiteral("enableStock"), row_json::value(enableStock));
    o.insert(QStringLiteral("businessId"), row_json::value(businessId));
    o.insert(QStringLiteral("unitId"), row_json::value(unitId));
    o.insert(QStringLiteral("brandId"), row_json::value(brandId));
    o.insert(QStringLiteral("categoryId"), row_json::value(categoryId));
    o.insert(QStringLiteral("subCategoryId"), row_json::value(subCategoryId));
    o.insert(QStringLiteral("taxId"), row_json::value(taxId));
    o.insert(QStringLiteral("taxType"), row_json::value(taxType));
    // Held as text, like weight below, so row_json::value gets a string here while the prices
    // reach it as doubles.
    o.insert(QStringLiteral("alertQuantity"), row_json::value(alertQuantity));
    o.insert(QStringLiteral("barcodeType"), row_json::value(barcodeType));
    o.insert(QStringLiteral("expiryPeriod"), row_json::value(expiryPeriod));
    o.insert(QStringLiteral("expiryPeriodType"), row_json::value(expiryPeriodType));
    o.insert(QStringLiteral("enableSerialNumber"), row_json::value(enableSerialNumber));
    o.insert(QStringLiteral("weight"), row_json::value(weight));
    o.insert(QStringLiteral("productCustomField1"), row_json::value(productCustomField1));
    o.insert(QStringLiteral("productCustomField2"), row_json::value(productCustomField2));
    o.insert(QStringLiteral("productCustomField3"), row_json::value(productCustomField3));
    o.insert(QStringLiteral("productCustomField4"), row_json::value(productCustomField4));
    // A separate member from imageUrl above; both are written and neither stands in for the other.
    o.insert(QStringLiteral("image"), row_json::value(image));
    o.insert(QStringLiteral("productDescription"), row_json::value(productDescription));
    o.insert(QStringLiteral("createdBy"), row_json::value(createdBy));
    o.insert(QStringLiteral("warrantyId"), row_json::value(warrantyId));
    o.insert(QStringLiteral("isInactive"), row_json::value(isInactive));
    o.insert(QStringLiteral("notForSelling"), row_json::value(notForSelling));
    o.insert(QStringLiteral("woocommerceDisableSync"), row_json::value(woocommerceDisableSync));
    // The sync state is part of the output, so the JSON of one product can change although nothing
    // a customer sees has changed.
    o.insert(QStringLiteral("isSynced"), row_json::value(isSynced));
    o.insert(QStringLiteral("needsSync"), row_json::value(needsSync));
    o.insert(QStringLiteral("isDeletedLocally"), row_json::value(isDeletedLocally));
    o.insert(QStringLiteral("lastModifiedOffline"), row_json::value(lastModifiedOffline));
    o.insert(QStringLiteral("subUnitIds"), row_json::value(subUnitIds));
    return o;
}

// Uses row_json::text where toJson uses row_json::value. A new field needs a part here as well.
QString ProductDbEntity::toString() const
{
    // Unlike the JSON keys, these parts appear in the text in exactly this order.
    const QStringList parts{
        QStringLiteral("localId: ") + row_json::text(localId),
        QStringLiteral("serverId: ") + row_json::text(serverId),
        QStringLiteral("name: ") + row_json::text(name),
        QStringLiteral("sku: ") + row_json::text(sku),
        QStringLiteral("type: ") + row_json::text(type),
        QStringLiteral("imageUrl: ") + row_json::text(imageUrl),
        QStringLiteral("priceIncTax: ") + row_json::text(priceIncTax),
        QStringLiteral("priceExcTax: ") + row_json::text(priceExcTax),
        QStringLiteral("enableStock: ") + row_json::text(enableStock),
        QStringLiteral("businessId: ") + row_json::text(businessId),
        QStringLiteral("unitId: ") + row_json::text(unitId),
        QStringLiteral("brandId: ") + row_json::text(brandId),
        QStringLiteral("categoryId: ") + row_json::text(categoryId),
        QStringLiteral("subCategoryId: ") + row_json::text(subCategoryId),
        QStringLiteral("taxId: ") + row_json::text(taxId),
        QStringLiteral("taxType: ") + row_json::text(taxType),
        QStringLiteral("alertQuantity: ") + row_json::text(alertQuantity),
        QStringLiteral("barcodeType: ") + row_json::text(barcodeType),
        QStringLiteral("expiryPeriod: ") + row_json::text(expiryPeriod),
        QStringLiteral("expiryPeriodType: ") + row_json::text(expiryPeriodType),
        QStringLiteral("enableSerialNumber: ") + row_json::text(enableSerialNumber),
        QStringLiteral("weight: ") + row_json::text(weight),
        QStringLiteral("productCustomField1: ") + row_json::text(productCustomField1),
        QStringLiteral("productCustomField2: ") + row_json::text(productCustomField2),
        QStringLiteral("productCustomField3: ") + row_json::text(productCustomField3),
        QStringLiteral("productCustomField4: ") + row_json::text(productCustomField4),
        QStringLiteral("image: ") + row_json::text(image),
        QStringLiteral("productDescription: ") + row_json::text(productDescription),
        QStringLiteral("createdBy: ") + row_json::text(createdBy),
        QStringLiteral("warrantyId: ") + row_json::text(warrantyId),
        QStringLiteral("isInactive: ") + row_json::text(isInactive),
        QStringLiteral("notForSelling: ") + row_json::text(notForSelling),
        QStringLiteral("woocommerceDisableSync: ") + row_json::text(woocommerceDisableSync),
        QStringLiteral("isSynced: ") + row_json::text(isSynced),
        QStringLiteral("needsSync: ") + row_json::text(needsSync),
        QStringLiteral("isDeletedLocally: ") + row_json::text(isDeletedLocally),
        QStringLiteral("lastModifiedOffline: ") + row_json::text(lastModifiedOffline),
        QStringLiteral("subUnitIds: ") + row_json::text(subUnitIds)};
    // join puts the separator between parts and not after the last: 38 parts give 37 separators,
    // so the text opens with "ProductDbEntity(localId: " and ends with the subUnitIds part and the
    // bracket.
    return QStringLiteral("ProductDbEntity(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
