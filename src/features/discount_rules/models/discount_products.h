#pragma once

#include "features/brands/models/brand.h"
#include "features/business_locations/models/business_location.h"
#include "features/categories/models/category.h"
#include "features/discounts/models/discount.h"
#include "features/sell/models/selling_price_group_minimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <tuple>

// A product variation a rule can be aimed at.
struct SimpleProductVariation {
    int id = 0;
    std::optional<QString> sku;
    std::optional<QString> displayName;

    // "id" is required (any number, cut to an integer). Throws JsonReadError.
    static SimpleProductVariation fromJson(const QJsonObject& json);
    // "id", "sku" and "displayName", nulls included.
    QJsonObject toJson() const;
    bool operator==(const SimpleProductVariation&) const = default;
};

// Selling price groups match by id and name.
bool samePriceGroup(const std::optional<SellingPriceGroupMinimal>& a, const std::optional<SellingPriceGroupMinimal>& b);

// One discount rule as the discount endpoints answer it. A plain record: the
// screens copy it around, nothing compares it.
struct DiscountProducts {
    std::optional<int> id;
    QString name;
    int locationId = 0;
    std::optional<BusinessLocation> location;
    std::optional<int> brandId;
    std::optional<Brand> brand;
    std::optional<int> categoryId;
    std::optional<Category> category;
    std::optional<int> priority;
    DiscountType discountType = DiscountType::percentage;
    double discountAmount = 0;
    std::optional<QString> discountDisplay;
    std::optional<QDateTime> startsAt;
    std::optional<QString> startsAtFormatted;
    std::optional<QDateTime> endsAt;
    std::optional<QString> endsAtFormatted;
    bool isActive = false;
    std::optional<int> sellingPriceGroupId;
    std::optional<SellingPriceGroupMinimal> sellingPriceGroup;
    std::optional<bool> applicableInCustomerGroup;
    std::optional<QList<SimpleProductVariation>> appliesToVariations;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // "name", "locationId", "discountType" ("fixed" or "percentage"),
    // "discountAmount" and "isActive" are required; a missing or mistyped one
    // fails the read. Throws JsonReadError.
    static DiscountProducts fromJson(const QJsonObject& json);
    // The five required keys always, every other key only when set.
    QJsonObject toJson() const;
    // Every field (so that a list read again unchanged is no change).
    bool operator==(const DiscountProducts& other) const;
};

// The key of the discount list: which rules to ask the server for. The list
// screen fills only the location and the status.
struct DiscountFilter {
    std::optional<QString> searchTerm;
    std::optional<int> locationId;
    std::optional<int> brandId;
    std::optional<int> categoryId;
    std::optional<bool> isActive;

    bool operator==(const DiscountFilter&) const = default;
    // Orders filters for the list family's map.
    bool operator<(const DiscountFilter& other) const
    {
        return std::tie(searchTerm, locationId, brandId, categoryId, isActive)
               < std::tie(other.searchTerm, other.locationId, other.brandId, other.categoryId, other.isActive);
    }
    // "DiscountFilter(searchTerm: null, locationId: 3, brandId: null, categoryId: null, isActive: true)".
    QString toString() const;
};

size_t qHash(const DiscountFilter& filter, size_t seed = 0);

// The key of the variation search: the location (none for all) and the text as typed.
struct ProductVariationSearch {
    std::optional<int> locationId;
    QString searchTerm;

    bool operator==(const ProductVariationSearch&) const = default;
    bool operator<(const ProductVariationSearch& other) const
    {
        return std::tie(locationId, searchTerm) < std::tie(other.locationId, other.searchTerm);
    }
};
