#include "modules/essentials/providers/essentials_providers.h"

#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "modules/essentials/repositories/essentials_repository.h"

const Provider<EssentialsService> essentialsServiceProvider{
    QStringLiteral("essentialsService"), [](Ref& ref) { return createService<EssentialsService>(ref); }};

const Provider<EssentialsRepository> essentialsRepositoryProvider{
    QStringLiteral("essentialsRepository"),
    [](Ref& ref) { return std::make_unique<EssentialsRepository>(ref.watch(essentialsServiceProvider)); }};

const Provider<FetchNotifier<QList<LeaveType>>> leaveTypesProvider{
    QStringLiteral("leaveTypes"),
    [](Ref& ref) {
        const EssentialsRepository* repository = &ref.watch(essentialsRepositoryProvider);
        return std::make_unique<FetchNotifier<QList<LeaveType>>>([repository]() -> QCoro::Task<QList<LeaveType>> {
            OnlineRows<LeaveType> rows = co_await repository->listLeaveTypes();
            co_return rows.data;
        });
    },
    ProviderOptions{.autoDispose = true}};

const OnlineAccess& essentialsAccess()
{
    static const OnlineAccess access{
        .problem = [](ProviderContainer& c, bool* loading) -> std::optional<QString> {
            const auto& profile = c.read(userAuthProfileProvider).state();
            *loading = !profile.hasValue();
            if (profile.hasError() && !profile.hasValue())
                return profile.error();
            return std::nullopt;
        },
        .holds = [](ProviderContainer& c, const QStringList& anyOf) {
            const UserAuthProfile* profile = c.read(userAuthProfileProvider).state().valueOrNull();
            return std::any_of(anyOf.cbegin(), anyOf.cend(),
                               [profile](const QString& p) { return user_auth_profile::grants(profile, p); });
        },
        .onChange = [](ProviderContainer& c, QObject* owner, std::function<void()> changed) {
            c.listen<UserAuthProfileNotifier>(userAuthProfileProvider, owner,
                                              [changed](UserAuthProfileNotifier&) { changed(); });
        },
    };
    return access;
}
