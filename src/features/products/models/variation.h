#pragma once

#include "features/discounts/models/discount.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>

// A copy of `record` with the changes `change` makes to it: any subset of
// fields is replaced, an optional one is cleared by assigning std::nullopt,
// and every field left alone (lists, nested records) is shared with the
// original, whose implicitly shared values copy without a deep copy.
template <class T, class F>
    requires std::invocable<F&, T&>
T copiedWith(const T& record, F&& change)
{
    T copy = record;
    std::invoke(change, copy);
    return copy;
}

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

    template <class F>
        requires std::invocable<F&, VariationLocationDetail&>
    VariationLocationDetail copyWith(F&& change) const
    {
        return copiedWith(*this, std::forward<F>(change));
    }
};

size_t qHash(const VariationLocationDetail& detail, size_t seed = 0);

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
    // Made, copied, moved and destroyed in the source: with this many members
    // those would otherwise be compiled again in every unit that holds one.
    VariationDetail();
    VariationDetail(const VariationDetail&);
    VariationDetail(VariationDetail&&) noexcept;
    VariationDetail& operator=(const VariationDetail&);
    VariationDetail& operator=(VariationDetail&&) noexcept;
    ~VariationDetail();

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
    QList<Discount> discounts; // carried unchanged
    QList<SellingPriceGroupPrice> sellingPriceGroup;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;

    static VariationDetail fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const VariationDetail&) const = default;

    template <class F>
        requires std::invocable<F&, VariationDetail&>
    VariationDetail copyWith(F&& change) const
    {
        return copiedWith(*this, std::forward<F>(change));
    }

    // Stock at the location: the first stock row there, 0 when none.
    double quantityForLocation(int locationId) const;
    // The group's price when a group is given and priced, else sellPriceIncTax.
    double effectiveSellPrice(std::optional<int> sellingPriceGroupId = std::nullopt) const;
    // The reduced copy a sale line carries: id, name ("" when none) and sub-SKU.
    VariationDetail toApiVariation() const;
};

// Agrees with ==: the JSON form plus the local ids that JSON leaves out.
size_t qHash(const VariationDetail& variation, size_t seed = 0);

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
