#include "modules/essentials/providers/essentials_providers.h"

#include "features/permissions_profile/providers/profile_user_rights.h"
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

const OnlineAccess& essentialsAccess() { return profileUserRights(); }
