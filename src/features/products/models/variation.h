#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The price of one variation in one selling price group.
struct SellingPriceGroupPrice {
    int id = 0;
    int variationId = 0;
    int priceGroupId = 0;
    double priceIncTax = 0.0;
    QString priceType;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    static SellingPriceGroupPrice fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const SellingPriceGroupPrice&) const = default;
};

// The stock of one variation at one business location.
struct VariationLocationDetail {
    int id = 0;
    int productId = 0;
    std::optional<QString> name;
    std::optional<QString> subSku;
    std::optional<int> productVariationId;
    int variationId = 0;
    int locationId = 0;
    double qtyAvailable = 0.0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    static VariationLocationDetail fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const VariationLocationDetail&) const = default;
};

// An image or file attached to a variation; carried and compared only.
struct Media {
    int id = 0;
    std::optional<int> businessId;
    std::optional<QString> fileName;
    std::optional<QString> description;
    std::optional<int> uploadedBy;
    std::optional<int> modelId;
    std::optional<QString> modelType;
    std::optional<QString> displayName;
    std::optional<QString> displayUrl;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    static Media fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const Media&) const = default;
};

// One sellable variation of a product. Prices are decimal texts as the server
// sends them; records built from local rows carry four-decimal texts.
struct VariationDetail {
    int id = 0;
    std::optional<int> localId;
    std::optional<QString> name;
    std::optional<int> productId;
    std::optional<int> productLocalId;
    std::optional<QString> subSku;
    std::optional<int> productVariationId;
    std::optional<int> woocommerceVariationId;
    std::optional<int> variationValueId;
    std::optional<QString> defaultPurchasePrice;
    std::optional<QString> dppIncTax;
    std::optional<QString> profitPercent;
    std::optional<QString> defaultSellPrice;
    std::optional<QString> sellPriceIncTax;
    std::optional<QJsonValue> comboVariations;
    QList<VariationLocationDetail> variationLocationDetails;
    QList<Media> media;
    QList<QJsonObject> discounts; // Discount rules, carried unchanged
    QList<SellingPriceGroupPrice> sellingPriceGroup;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;

    static VariationDetail fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const VariationDetail&) const = default;

    // Stock at the location: the first stock row there, 0 when none.
    double quantityForLocation(int locationId) const;
    // The group's price when a group is given and priced, else sellPriceIncTax.
    double effectiveSellPrice(std::optional<int> sellingPriceGroupId = std::nullopt) const;
    // The reduced copy a sale line carries: id, name ("" when none) and sub-SKU.
    VariationDetail toApiVariation() const;
};

// The reduced product record of a stock-transfer line.
struct SimpleProduct {
    int id = 0;
    QString name;
    QString sku;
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
    std::optional<QString> barcodeType;
    std::optional<bool> enableSerialNumber;
    std::optional<QString> image;
    std::optional<QString> imageUrl;
    std::optional<int> createdBy;
    std::optional<int> warrantyId;
    bool isInactive = false;
    bool notForSelling = false;

    static SimpleProduct fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const SimpleProduct&) const = default;
};
