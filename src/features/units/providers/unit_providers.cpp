#include "features/units/providers/unit_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/database/queued_operation_dao.h"
#include "core/sync/sync_service.h"
#include "core/session/auth_provider.h"
#include "features/units/repositories/unit_repository.h"
#include "core/database/core_dao_providers.h"
#include "core/entity/entity_providers.h"

const MemberProvider<UnitDao> unitDaoProvider = databaseMemberProvider<UnitDao>(QStringLiteral("unitDao"));

const Provider<UnitRepository> unitRepositoryProvider{
    QStringLiteral("unitRepository"), [](Ref& ref) {
        ProviderContainer& container = ref.container();
        UnitRepository::Context context;
        context.startSync = [&container]() { container.read(syncServiceProvider).startSync(); };
        context.isOnline = [&container]() { return container.read(isConnectedProvider).value(); };
        context.signedInUser = [&container]() -> std::optional<UnitRepository::SignedInUser> {
            const LoggedInUser& state = container.read(loggedInUserProvider).state();
            const std::optional<User>* user = state.valueOrNull();
            if (!user || !*user)
                return std::nullopt;
            UnitRepository::SignedInUser out;
            out.id = (*user)->id;
            if ((*user)->businessId)
                out.businessId = qint64(*(*user)->businessId);
            return out;
        };
        return std::make_unique<UnitRepository>(ref.watch(unitServiceProvider), ref.watch(unitDaoProvider),
                                                ref.watch(queuedOperationDaoProvider), std::move(context));
    }};

const Provider<FetchNotifier<QList<Unit>>> unitsProvider =
    entity_kit::localListProvider(QStringLiteral("units"), unitRepositoryProvider, &UnitRepository::getUnits);
