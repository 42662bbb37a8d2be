/*
 * Builds the payment method list in two stages: load() takes the server's list or the copy in the
 * app settings, and withCustomLabels() then lays the business's own labels over it. The copy is
 * written before relabelling, so it holds the server's labels and a changed custom label also
 * shows on a cached list. Failures of the request and of the cache write are logged and absorbed,
 * while a failing settings read in readCache() reaches the caller. The list for one location takes
 * a separate path that neither reads nor writes the copy.
 */
#include "features/payment_methods/repositories/payment_methods_repository.h"

#include "core/database/app_settings_dao.h"
#include "core/logging/logger.h"
#include "core/connectivity/connectivity_service.h"
#include "features/payment_methods/service/payment_methods_service.h"


QCoro::Task<PaymentMethodMap> PaymentMethodsRepository::getPaymentMethods()
{
    PaymentMethodMap methods = co_await load();
    co_return co_await withCustomLabels(std::move(methods));
}

QCoro::Task<PaymentMethodMap> PaymentMethodsRepository::load()
{
    const ConnectivityState connectivity = container_.read(connectivityProvider).state();
    // A connectivity result that is not known yet is treated like no connection, so no request is
    // tried.
    if (!connectivity.isData() || connectivity.value() == ConnectivityResult::none)
        co_return co_await readCache();
    // Stays empty when the request throws. The fallback runs after the handler because C++ does
    // not allow co_await inside a catch block.
    std::optional<PaymentMethodMap> fetched;
    try {
        fetched = co_await service_.getPaymentMethods();
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[PaymentMethodsRepository] API getPaymentMethods failed (")
                         + QString::fromUtf8(e.what()) + QStringLiteral("). Falling back to DB cache."));
    }
    if (!fetched)
        co_return co_await readCache();
    try {
        co_await settings_.setValue(kCacheKey, QString::fromUtf8(payment_methods::toJsonText(*fetched)));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[PaymentMethodsRepository] Warning: Failed to cache payment methods in DB: ")
                         + QString::fromUtf8(e.what()));
    }
    co_return PaymentMethodMap(*fetched);
}

QCoro::Task<PaymentMethodMap> PaymentMethodsRepository::readCache()
{
    const std::optional<QString> text = co_await settings_.getValue(kCacheKey);
    // Nothing saved and undecodable text both give an empty map, which callers cannot tell from an
    // empty list.
    if (!text)
        co_return PaymentMethodMap{};
    try {
        co_return payment_methods::fromJsonText(text->toUtf8());
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PaymentMethodsRepository] Error decoding cached payment methods (DB): ")
                       + QString::fromUtf8(e.what()));
    }
    co_return PaymentMethodMap{};
}

PaymentMethodMap PaymentMethodsRepository::relabel(const PaymentMethodMap& methods, const QJsonObject& customLabels)
{
    const QJsonValue payments = customLabels.value(QStringLiteral("payments"));
    if (!payments.isObject())
        return methods;
    const QJsonObject labels = payments.toObject();
    PaymentMethodMap out;
    for (const auto& [key, label] : methods) {
        // With the label "Cash", a custom "  Till " gives "Till", while "   " or the number 5
        // keeps "Cash". Custom keys without a method in the list are ignored, and the order of
        // `methods` stays.
        const QString custom = labels.value(key).isString() ? labels.value(key).toString().trimmed() : QString();
        out.append({key, custom.isEmpty() ? label : custom});
    }
    return out;
}

QCoro::Task<PaymentMethodMap> PaymentMethodsRepository::withCustomLabels(PaymentMethodMap methods)
{
    try {
        std::optional<QJsonObject> labels;
        // Calling an empty std::function would throw, so a repository built without one skips the
        // wait.
        if (customLabels_)
            labels = co_await customLabels_(profileWait);
        if (!labels)
            co_return methods;
        co_return relabel(methods, *labels);
    } catch (const std::exception&) {
        // Any failure leaves the server's labels.
    }
    co_return methods;
}

QCoro::Task<PaymentMethodMap> posPaymentMethodsFor(ApiClient& client, std::optional<int> locationId,
                                                   PaymentMethodMap fullList)
{
    if (!locationId || *locationId == 0)
        co_return fullList;
    try {
        ApiQuery query;
        query.append({QStringLiteral("location_id"), QString::number(*locationId)});
        const ApiResponse answer = co_await client.get(QStringLiteral("/pos-payment-methods"), query);
        if (answer.data.isObject()) {
            const QJsonValue data = answer.data.toObject().value(QStringLiteral("data"));
            // An empty object counts as no answer and leads to the full list.
            if (data.isObject() && !data.toObject().isEmpty())
                co_return payment_methods::fromObject(
                    data.toObject(), payment_methods::objectKeyOrder(answer.body, QStringLiteral("data")).value_or(QStringList()));
        }
    } catch (const std::exception&) {
        // The full list stands in.
    }
    co_return fullList;
}

QCoro::Task<PaymentMethodMap> PaymentMethodsRepository::posPaymentMethods(std::optional<int> locationId, PaymentMethodMap fullList)
{
    return posPaymentMethodsFor(service_.dio(), locationId, std::move(fullList));
}
