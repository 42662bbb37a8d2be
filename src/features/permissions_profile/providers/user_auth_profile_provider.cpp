/*
 * Holds the user's profile as asynchronous state and loads it again when the connection returns
 * after a kept copy was served. onConnectivity() starts that load itself or, while one is running,
 * sets recheck_ for loadProfile() to act on at its end, so the two do not overlap. A second
 * notifier reads the kept rights once at the start and gives them out through take().
 */
#include "features/permissions_profile/providers/user_auth_profile_provider.h"

#include "core/database/database_providers.h"
#include "core/connectivity/connectivity_service.h"
#include "features/permissions_profile/service/user_auth_profile_service.h"
#include "core/database/core_dao_providers.h"

#include <QPointer>

#include <utility>

const Provider<UserAuthProfileRepository> userAuthProfileRepositoryProvider{
    QStringLiteral("userAuthProfileRepository"), [](Ref& ref) {
        return std::make_unique<UserAuthProfileRepository>(ref.watch(userAuthProfileServiceProvider), ref.container(),
                                                           ref.watch(appSettingsDaoProvider));
    }};

QCoro::Task<void> UserAuthProfileNotifier::loadProfile()
{
    // The notifier may be destroyed while the load is suspended, so its members are touched after
    // the await only if this pointer is still set.
    QPointer<UserAuthProfileNotifier> self(this);
    UserAuthProfileRepository& repository = repository_;
    loading_ = true;
    co_await load([&repository]() { return repository.getUserAuthProfile(); });
    if (!self)
        co_return;
    // Cleared before start() can set it again. If the connection returns during a load that ends
    // with the kept copy, recheck_ is true and lastFromServer() false, so one more load starts;
    // std::exchange uses the request up either way.
    loading_ = false;
    // The connection came back while this load may still have seen it gone.
    if (std::exchange(recheck_, false) && connected_ && !repository_.lastFromServer())
        start();
}

void UserAuthProfileNotifier::followConnectivity(ProviderContainer& container)
{
    // Read before listening, so that the first report is compared with the actual state; against
    // the initial false it could pass for a regained connection.
    connected_ = IsConnectedNotifier::connectedFor(container.read(connectivityProvider).state());
    connectivity_ = container.listen<ConnectivityNotifier>(
        connectivityProvider, [this](ConnectivityNotifier& n) { onConnectivity(IsConnectedNotifier::connectedFor(n.state())); });
}

void UserAuthProfileNotifier::onConnectivity(bool connected)
{
    const bool regained = connected && !connected_;
    connected_ = connected;
    // A load still running reads connectivity itself; a server answer needs no repeat.
    if (!regained)
        return;
    if (loading_)
        recheck_ = true;
    else if (!repository_.lastFromServer())
        start();
}

KeptRightsAtStartNotifier::KeptRightsAtStartNotifier(UserAuthProfileRepository& repository)
    : Notifier<std::optional<KeptRightsAtStart>>(std::nullopt)
{
    calls_.start(read(repository));
}

QCoro::Task<void> KeptRightsAtStartNotifier::read(UserAuthProfileRepository& repository)
{
    QPointer<KeptRightsAtStartNotifier> self(this);
    std::optional<KeptRightsAtStart> kept;
    try {
        const std::optional<qint64> user = co_await repository.signedInUser();
        // A signed-in user without a usable copy still gives a value, holding the empty profile;
        // only a signed-out start or a failure leaves `kept` empty.
        if (user) {
            // Awaited on its own: GCC 12 mishandles an await inside a braced initialiser.
            UserAuthProfile profile = co_await repository.cachedProfile();
            kept = KeptRightsAtStart{*user, std::move(profile)};
        }
    } catch (const std::exception&) {
        // Nothing to go by: the main window waits for the rights.
    }
    if (!self)
        co_return;
    // Set before listeners are told, so they find isRead() true. A copy that arrives after take()
    // is dropped, but changed() still announces the end of the read.
    read_ = true;
    if (kept && !taken_)
        setState(std::move(kept));
    else
        Q_EMIT changed();
}

std::optional<KeptRightsAtStart> KeptRightsAtStartNotifier::take()
{
    // Set even when there is nothing to give, so that a read ending later cannot hand a copy to a
    // second caller.
    taken_ = true;
    std::optional<KeptRightsAtStart> kept = state();
    setState(std::nullopt);
    return kept;
}

const Provider<KeptRightsAtStartNotifier> keptRightsAtStartProvider{
    QStringLiteral("keptRightsAtStart"), [](Ref& ref) {
        return std::make_unique<KeptRightsAtStartNotifier>(ref.read(userAuthProfileRepositoryProvider));
    }};

const Provider<UserAuthProfileNotifier> userAuthProfileProvider{
    QStringLiteral("userAuthProfile"), [](Ref& ref) {
        auto notifier = std::make_unique<UserAuthProfileNotifier>(ref.watch(userAuthProfileRepositoryProvider));
        // Followed before the load starts, so a connection regained during the first load is
        // noticed.
        notifier->followConnectivity(ref.container());
        notifier->start();
        return notifier;
    }};
