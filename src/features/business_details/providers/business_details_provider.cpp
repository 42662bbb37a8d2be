/*
 * Supplies the business profile to the program and ties it to the sign-in state. A change of that
 * state rebuilds the notifier: signed out it holds no profile at once, signed in it loads one
 * through the repository in up to three tries. Coroutines wait for the outcome with future(),
 * while plain code such as the money format reads current(). Both can come back empty, because a
 * failed load ends as an empty value.
 */
#include "features/business_details/providers/business_details_provider.h"

#include "core/logging/logger.h"
#include "core/connectivity/connectivity_service.h"
#include "core/session/auth_provider.h"
#include "core/session/business_state_registry.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "core/utils/signal_wait.h"

#include <QPointer>

const Provider<BusinessDetailsRepository> businessDetailsRepositoryProvider{
    QStringLiteral("businessDetailsRepository"), [](Ref& ref) {
        // The connection is read when the repository calls back, so each fetch sees the state of
        // that moment.
        ProviderContainer* container = &ref.container();
        return std::make_unique<BusinessDetailsRepository>(
            ref.watch(businessServiceProvider),
            [container] { return container->read(isConnectedProvider).value(); },
            ref.watch(businessDetailsDaoProvider), ref.watch(locationDaoProvider));
    }};

BusinessDetailsNotifier::BusinessDetailsNotifier() { setData(std::nullopt); }

BusinessDetailsNotifier::BusinessDetailsNotifier(BusinessDetailsRepository& repository)
{
    BusinessDetailsRepository* repo = &repository;
    // The load may still be running when this object goes; the guarded pointer then turns null and
    // is tested around the pause.
    QPointer<BusinessDetailsNotifier> self(this);
    calls_.start(load([repo, self]() -> QCoro::Task<std::optional<BusinessDetails>> {
        // A failed read with no copy kept here (the first sign-in) is tried
        // again after 2 s and 4 s, as the downloads do: the program would
        // otherwise run the whole session without its business. The pause
        // ends early when this notifier goes (a sign-out, the container's
        // end): the repository it would ask has gone with it.
        constexpr int kAttempts = 3;
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            bool offline = false;
            try {
                co_return co_await repo->fetchBusinessDetails();
            } catch (const std::exception& e) {
                // A catch handler cannot co_await, so it only records the outcome and the pause
                // follows after the block.
                const QString text = QString::fromUtf8(e.what());
                logger().error(QStringLiteral("[BusinessDetailsProvider] Error: Exception: ") + text);
                // Offline without a copy: nothing to ask until the connection is back.
                offline = text.startsWith(QLatin1String("Offline"));
            }
            if (offline || attempt == kAttempts || !self)
                break;
            // 2000 ms after the first failure, 4000 ms after the second; a third leaves the loop
            // above without waiting.
            const std::chrono::milliseconds pause = std::chrono::milliseconds(2000) * attempt;
            co_await signal_wait::next(self.data(), &QObject::destroyed, pause);
            if (!self)
                break;
        }
        co_return std::nullopt;
    }));
}

QCoro::Task<std::optional<BusinessDetails>> BusinessDetailsNotifier::future()
{
    QPointer<BusinessDetailsNotifier> self(this);
    // A change signal may come while the state is still loading, so it is tested again after each
    // one.
    while (self && self->state().isLoading())
        co_await signal_wait::next(self.data(), &NotifierBase::changed);
    if (!self || !self->state().hasValue())
        co_return std::nullopt;
    co_return self->state().value();
}

const BusinessDetails* BusinessDetailsNotifier::current() const
{
    // Either layer can be empty: no value in the state, or a value without a profile. The pointer
    // reaches into that value, so do not keep it past a state change.
    const auto* value = state().valueOrNull();
    return value && *value ? &**value : nullptr;
}

const Provider<BusinessDetailsNotifier> businessDetailsProvider{
    QStringLiteral("businessDetails"), [](Ref& ref) -> std::unique_ptr<BusinessDetailsNotifier> {
        const AuthState& auth = ref.watch(authProvider).state();
        if (!auth.isAuthenticated())
            return std::make_unique<BusinessDetailsNotifier>();
        return std::make_unique<BusinessDetailsNotifier>(ref.watch(businessDetailsRepositoryProvider));
    }};

MoneyFormat currentMoneyFormat(ProviderContainer& container)
{
    // A snapshot: symbol and precision are copied, so ask again after the profile changes.
    return MoneyFormat::of(container.read(businessDetailsProvider).current());
}

MoneyFormat listMoneyFormat(ProviderContainer& container)
{
    return currentMoneyFormat(container);
}

void registerBusinessState(BusinessStateRegistry& registry)
{
    registry.add(businessDetailsProvider);
    registry.add(businessLocationsProvider);
    registry.add(selectedLocationIdProvider);
}

// Defined below the provider that uses it, which works because that lambda looks it up only when
// it runs.
const MemberProvider<BusinessDetailsDao> businessDetailsDaoProvider =
    databaseMemberProvider<BusinessDetailsDao>(QStringLiteral("businessDetailsDao"));

#include "moc_business_details_provider.cpp"
