#pragma once

#include "features/payment_methods/models/payment_method_map.h"

#include <QCoroTask>

#include <QJsonObject>

#include <chrono>
#include <functional>
#include <optional>

class ApiClient;
class AppSettingsDao;
class PaymentMethodsService;
class ProviderContainer;

// Payment methods from the server when it can be reached (the last list is kept
// as the app setting "cachedPaymentMethods" for offline use), relabelled with
// the business's own custom labels.
class PaymentMethodsRepository
{
public:
    static inline const QString kCacheKey = QStringLiteral("cachedPaymentMethods");

    // The business's custom labels once its profile has loaded, waiting at
    // most the given time; none when it does not come or holds none.
    using CustomLabels = std::function<QCoro::Task<std::optional<QJsonObject>>(std::chrono::milliseconds wait)>;

    PaymentMethodsRepository(PaymentMethodsService& service, ProviderContainer& container, AppSettingsDao& settings,
                             CustomLabels customLabels)
        : service_(service), container_(container), settings_(settings), customLabels_(std::move(customLabels))
    {
    }

    QCoro::Task<PaymentMethodMap> getPaymentMethods();
    // The methods the server enables at a location, else `fullList`; never
    // fails on account of its own request.
    QCoro::Task<PaymentMethodMap> posPaymentMethods(std::optional<int> locationId, PaymentMethodMap fullList);

    // The business's labels over the server's ones; blank labels keep the server's.
    static PaymentMethodMap relabel(const PaymentMethodMap& methods, const QJsonObject& customLabels);

    // How long the relabelling waits for the business profile.
    std::chrono::milliseconds profileWait{5000};

private:
    QCoro::Task<PaymentMethodMap> load();
    QCoro::Task<PaymentMethodMap> readCache();
    QCoro::Task<PaymentMethodMap> withCustomLabels(PaymentMethodMap methods);

    PaymentMethodsService& service_;
    ProviderContainer& container_;
    AppSettingsDao& settings_;
    CustomLabels customLabels_;
};

// The point-of-sale list for a location (id 0 or none: the full list).
QCoro::Task<PaymentMethodMap> posPaymentMethodsFor(ApiClient& client, std::optional<int> locationId,
                                                   PaymentMethodMap fullList);
