/*
 * Wires the payment method service, its repository and the two notifiers that hold the lists. The
 * full list is loaded from the repository first; the point-of-sale list depends on it and on the
 * selected location, and starts its own load once the full list has data. The repository also
 * receives a callback that waits a limited time for the business's custom labels.
 */
#include "features/payment_methods/providers/payment_methods_providers.h"

#include "core/database/database_providers.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "core/database/core_dao_providers.h"
#include "core/utils/signal_wait.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <algorithm>

const Provider<PaymentMethodsService> paymentMethodsServiceProvider{QStringLiteral("paymentMethodsService"),
                                                                    &createService<PaymentMethodsService>};

namespace {

// An empty result means no labels could be had: the wait ran out, the notifier was destroyed, or
// it holds no details.
QCoro::Task<std::optional<QJsonObject>> businessCustomLabels(ProviderContainer& container, std::chrono::milliseconds wait)
{
    BusinessDetailsNotifier& profile = container.read(businessDetailsProvider);
    // The notifier may be destroyed while this coroutine is suspended; the guard then turns null
    // and is tested after each wait.
    QPointer<BusinessDetailsNotifier> guard(&profile);
    const QDeadlineTimer deadline(wait);
    // A change can arrive while loading continues, so the state is checked again each time. All
    // rounds share one deadline: with 3000 ms and a change after 1000, the next wait gets about
    // 2000.
    while (guard && guard->state().isLoading() && !deadline.hasExpired()) {
        // The deadline can pass between the loop's test and this line; the minimum of 1 ms avoids
        // a zero or negative wait.
        const auto remaining = std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime()));
        co_await signal_wait::next(guard.data(), &NotifierBase::changed, remaining);
    }
    if (!guard || guard->state().isLoading())
        co_return std::nullopt;
    const BusinessDetails* details = guard->current();
    if (!details)
        co_return std::nullopt;
    co_return details->customLabels;
}

} // namespace

const Provider<PaymentMethodsRepository> paymentMethodsRepositoryProvider{
    QStringLiteral("paymentMethodsRepository"), [](Ref& ref) {
        // The callback runs after this factory has returned, so it keeps the container's address,
        // not the local ref. The container must outlive the repository.
        ProviderContainer* container = &ref.container();
        return std::make_unique<PaymentMethodsRepository>(
            ref.watch(paymentMethodsServiceProvider), ref.container(), ref.watch(appSettingsDaoProvider),
            [container](std::chrono::milliseconds wait) { return businessCustomLabels(*container, wait); });
    }};

const Provider<PaymentMethodsNotifier> paymentMethodsProvider{
    QStringLiteral("paymentMethods"), [](Ref& ref) {
        auto notifier = std::make_unique<PaymentMethodsNotifier>();
        PaymentMethodsRepository* repository = &ref.watch(paymentMethodsRepositoryProvider);
        // The load keeps a plain pointer, so the repository has to live until the load is done.
        notifier->startLoad([repository]() { return repository->getPaymentMethods(); });
        return notifier;
    }};

const Provider<PosPaymentMethodsNotifier> posPaymentMethodsProvider{
    QStringLiteral("posPaymentMethods"), [](Ref& ref) {
        auto notifier = std::make_unique<PosPaymentMethodsNotifier>();
        // Both values are watched, so a new full list or another location builds this notifier
        // anew.
        const AsyncValue<PaymentMethodMap> full = ref.watch(paymentMethodsProvider).state();
        const std::optional<int> location = ref.watch(selectedLocationIdProvider).state();
        // While the full list is still loading neither branch applies, and the notifier keeps its
        // initial state until the watched provider changes.
        if (full.hasError()) {
            notifier->setError(full.error());
        } else if (full.isData()) {
            PaymentMethodsRepository* repository = &ref.read(paymentMethodsRepositoryProvider);
            PaymentMethodMap list = full.value();
            // The list and the location are captured by value, because the load can outlast the
            // locals of this factory.
            notifier->startLoad([repository, location, list]() { return repository->posPaymentMethods(location, list); });
        }
        return notifier;
    }};
