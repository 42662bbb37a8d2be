#pragma once

#include "core/sync/sync_status.h"
#include "features/brands/models/brand.h"
#include "features/business_locations/models/business_location.h"
#include "features/categories/models/category.h"
#include "features/products/models/variation.h"
#include "features/tax_rates/models/tax_rate.h"
#include "features/units/models/unit.h"
#include "features/warranties/models/warranty.h"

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

    template <class F>
        requires std::invocable<F&, ProductVariation&>
    ProductVariation copyWith(F&& change) const
    {
        return copiedWith(*this, std::forward<F>(change));
    }
};

size_t qHash(const ProductVariation& group, size_t seed = 0);

// One product of the catalogue. Read from the server's JSON, `id` is the
// server id; assembled from local rows, `localId` is the row id and `id` the
// server id or, while the row has none, the negated local id. `localId`,
// `isLocalOnly` and `syncStatus` never travel through JSON.
//
// The nested master-data records (brand, unit, category, sub-category, tax
// rate) compare by value; the warranty, which has no value equality, is held
// by pointer and compares by identity.
struct Product {
    // Made, copied, moved and destroyed in the source: with this many members
    // those would otherwise be compiled again in every unit that holds one.
    Product();
    Product(const Product&);
    Product(Product&&) noexcept;
    Product& operator=(const Product&);
    Product& operator=(Product&&) noexcept;
    ~Product();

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
    std::optional<Brand> brand;
    std::optional<Unit> unit;
    std::optional<Category> category;
    std::optional<Category> subCategory;
    std::optional<TaxRate> productTax;
    QList<ProductVariation> productVariations;
    QList<BusinessLocation> productLocations;
    std::shared_ptr<const Warranty> warranty;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    bool isLocalOnly = false;
    SyncStatus syncStatus = SyncStatus::idle;

    // Reads the product's id keys given as text as numbers first (at any
    // depth). Throws JsonReadError.
    static Product fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Product& other) const;

    // A copy with the changes `change` makes to it, for example
    //   product.copyWith([](Product& p) { p.name = "New"; p.brand.reset(); });
    // Every field left alone is shared with this product.
    template <class F>
        requires std::invocable<F&, Product&>
    Product copyWith(F&& change) const
    {
        return copiedWith(*this, std::forward<F>(change));
    }

    double totalQuantityForLocation(int locationId) const;
    // At every location.
    double totalQuantity() const;
    double effectiveSellPrice() const;
    double effectivePurchasePrice() const;
    // The first variation of the first group, if any.
    const VariationDetail* firstVariation() const;
};

// Agrees with ==: the JSON form, the local fields and the warranty's identity.
size_t qHash(const Product& product, size_t seed = 0);

// "subUnitIds": an array (or a JSON text holding one) of whole numbers;
// unreadable elements are skipped, anything else gives nothing. Never throws.
std::optional<QList<int>> subUnitIdsFromJson(const QJsonValue& value);
// One of a product's location records as Product::fromJson reads it (its
// text ids made numbers first).
BusinessLocation productLocationFromJson(const QJsonObject& record);
