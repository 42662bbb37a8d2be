#include "features/permissions_profile/providers/user_auth_profile_provider.h"

#include "core/database/database_providers.h"
#include "features/permissions_profile/service/user_auth_profile_service.h"

const Provider<UserAuthProfileRepository> userAuthProfileRepositoryProvider{
    QStringLiteral("userAuthProfileRepository"), [](Ref& ref) {
        return std::make_unique<UserAuthProfileRepository>(ref.watch(userAuthProfileServiceProvider), ref.container(),
                                                           ref.watch(appSettingsDaoProvider));
    }};

QCoro::Task<void> UserAuthProfileNotifier::start()
{
    UserAuthProfileRepository& repository = repository_;
    co_await load([&repository]() { return repository.getUserAuthProfile(); });
}

const Provider<UserAuthProfileNotifier> userAuthProfileProvider{
    QStringLiteral("userAuthProfile"), [](Ref& ref) {
        auto notifier = std::make_unique<UserAuthProfileNotifier>(ref.watch(userAuthProfileRepositoryProvider));
        notifier->start();
        return notifier;
    }};
