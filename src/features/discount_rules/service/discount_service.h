#pragma once

#include "core/http/base_service.h"
#include "features/discount_rules/models/discount_products.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <optional>

// The four lists the discount form chooses from, read from "/discounts/form-data".
struct DiscountFormData {
    QList<Category> categories;
    QList<Brand> brands;
    QList<BusinessLocation> locations;
    QList<SellingPriceGroupMinimal> priceGroups;

    // A missing or null key gives an empty list; every element must be a map
    // its reader accepts. Throws JsonReadError.
    static DiscountFormData fromJson(const QJsonObject& data);
    bool operator==(const DiscountFormData& other) const;
};

// "/discounts" on the server. Every call is made at the moment the user acts;
// nothing is kept or queued here. Failures are AppExceptions carrying the
// text a screen shows.
class DiscountService : public BaseService
{
public:
    using BaseService::BaseService;

    // One page of at most 1,000 rules; the location and the status go along
    // only when given (the status as 1 or 0).
    QCoro::Task<QList<DiscountProducts>> listDiscounts(std::optional<bool> isActive = std::nullopt,
                                                       std::optional<int> locationId = std::nullopt,
                                                       DiscountFilter filter = {});
    QCoro::Task<DiscountProducts> getDiscountById(int id);
    QCoro::Task<DiscountProducts> createDiscount(QJsonObject body);
    QCoro::Task<DiscountProducts> updateDiscount(int id, QJsonObject body);
    QCoro::Task<DiscountProducts> activateDiscount(int id, bool active);
    // A rule still in use (409) fails with the server's message, else a text of its own.
    QCoro::Task<void> deleteDiscount(int id);
    QCoro::Task<QJsonObject> getDiscountFormData();
    // The term goes as typed (not trimmed).
    QCoro::Task<QList<SimpleProductVariation>> searchProductVariations(QString searchTerm,
                                                                      std::optional<int> locationId = std::nullopt);
};

extern const Provider<DiscountService> discountServiceProvider;
