#pragma once

#include "features/discount_rules/service/discount_service.h"

#include <QCoroTask>

// In front of DiscountService: the same calls, each logged, a failure logged
// and raised again unchanged. Discount rules live on the server only, so
// nothing is stored or queued here.
class DiscountRepository
{
public:
    explicit DiscountRepository(DiscountService& service) : service_(service) {}

    QCoro::Task<QList<DiscountProducts>> getDiscounts(std::optional<bool> isActive = std::nullopt,
                                                      std::optional<int> locationId = std::nullopt,
                                                      DiscountFilter filter = {});
    QCoro::Task<DiscountProducts> getDiscountDetails(int id);
    QCoro::Task<DiscountProducts> createDiscount(QJsonObject body);
    QCoro::Task<DiscountProducts> updateDiscount(int id, QJsonObject body);
    QCoro::Task<DiscountProducts> activateDiscount(int id, bool active);
    QCoro::Task<void> deleteDiscount(int id);
    QCoro::Task<QJsonObject> getDiscountFormData();
    QCoro::Task<QList<SimpleProductVariation>> searchProductVariations(QString searchTerm,
                                                                      std::optional<int> locationId = std::nullopt);

private:
    DiscountService& service_;
};
