#include "features/units/providers/unit_providers.h"

#include "core/entity/entity_providers.h"
#include "core/entity/entity_sync_steps.h"
#include "features/units/repositories/unit_repository.h"

// The kit's classes for this entity, compiled here once.
ENTITY_KIT_INSTANTIATION(UnitEntity)

const MemberProvider<UnitDao> unitDaoProvider = databaseMemberProvider<UnitDao>(QStringLiteral("unitDao"));
const Provider<UnitService> unitServiceProvider{QStringLiteral("unitService"), &createService<UnitService>};

const Provider<UnitRepository> unitRepositoryProvider =
    entity_kit::localFirstRepositoryProvider<UnitRepository>(QStringLiteral("unitRepository"), unitServiceProvider, unitDaoProvider);
const Provider<FetchNotifier<QList<Unit>>> unitsProvider = entity_kit::localListProvider(QStringLiteral("units"), unitRepositoryProvider);

void registerUnitSyncSteps(SyncRegistry& registry)
{
    registerEntitySyncSteps<UnitEntity>(registry, unitServiceProvider, unitDaoProvider, unitRepositoryProvider,
                                        {.key = QStringLiteral("sync_step_fetching_units"), .pct = 0.20,
                                         .rights = {QStringLiteral("unit.view")}});

    // Second in the full refresh, after the catalogue: the same download every time.
    FullRefreshPart refresh;
    refresh.name = QStringLiteral("Unit");
    refresh.order = 2;
    refresh.full = [](Ref& ref, FullRefreshRun&) -> QCoro::Task<void> { co_await ref.read(unitRepositoryProvider).syncAndCache(); };
    registry.addFullRefreshPart(std::move(refresh));
}
