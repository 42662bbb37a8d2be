#pragma once

#include "core/sync/sync_status.h"
#include "features/business_locations/models/business_location.h"
#include "features/products/models/variation.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One variation group of a product.
struct ProductVariation {
    int id = 0;
    std::optional<int> variationTemplateId;
    std::optional<QString> name;
    std::optional<int> productId;
    bool isDummy = false;
    QList<VariationDetail> variations;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    static ProductVariation fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const ProductVariation&) const = default;
};

// One product of the catalogue. Read from the server's JSON, `id` is the
// server id; assembled from local rows, `localId` is the row id and `id` the
// server id or, while the row has none, the negated local id. `localId`,
// `isLocalOnly` and `syncStatus` never travel through JSON.
//
// The nested master-data records (brand, unit, category, sub-category, tax
// rate) are kept as the JSON objects of their own records, which compare by
// value; the warranty compares by identity, as the warranty record does.
struct Product {
    int id = 0;
    std::optional<int> localId;
    QString name;
    int businessId = 0;
    QString type;
    std::optional<int> unitId;
    std::optional<int> brandId;
    std::optional<int> categoryId;
    std::optional<int> subCategoryId;
    std::optional<int> taxId;
    std::optional<QString> taxType;
    bool enableStock = false;
    std::optional<QString> alertQuantity;
    QString sku;
    std::optional<QString> barcodeType;
    std::optional<int> expiryPeriod;
    std::optional<QString> expiryPeriodType;
    bool enableSerialNumber = false;
    std::optional<QString> weight;
    std::optional<QString> productCustomField1;
    std::optional<QString> productCustomField2;
    std::optional<QString> productCustomField3;
    std::optional<QString> productCustomField4;
    std::optional<QString> image;
    std::optional<QString> productDescription;
    std::optional<int> createdBy;
    std::optional<int> warrantyId;
    bool isInactive = false;
    bool notForSelling = false;
    std::optional<QString> repairModelId;
    std::optional<QString> ecomShippingClassId;
    bool ecomActiveInStore = true;
    std::optional<int> woocommerceProductId;
    std::optional<QString> woocommerceMediaId;
    bool woocommerceDisableSync = false;
    std::optional<QString> imageUrl;
    std::optional<QList<int>> subUnitIds;
    std::optional<QJsonObject> brand;
    std::optional<QJsonObject> unit;
    std::optional<QJsonObject> category;
    std::optional<QJsonObject> subCategory;
    std::optional<QJsonObject> productTax;
    QList<ProductVariation> productVariations;
    QList<BusinessLocation> productLocations;
    std::shared_ptr<const QJsonObject> warranty;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    bool isLocalOnly = false;
    SyncStatus syncStatus = SyncStatus::idle;

    // Passes the object through numericIdsFromText first. Throws JsonReadError.
    static Product fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Product& other) const;

    double totalQuantityForLocation(int locationId) const;
    double effectiveSellPrice() const;
    double effectivePurchasePrice() const;
    // The first variation of the first group, if any.
    const VariationDetail* firstVariation() const;
};

// "subUnitIds": an array (or a JSON text holding one) of whole numbers;
// unreadable elements are skipped, anything else gives nothing. Never throws.
std::optional<QList<int>> subUnitIdsFromJson(const QJsonValue& value);
