#include "features/categories/sync/category_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/categories/providers/category_providers.h"
#include "features/categories/sync/category_sync_handler.h"

void registerCategorySyncSteps(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("Category"), [](Ref& ref) { return std::make_unique<CategorySyncHandler>(ref); });

    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_categories");
    step.pct = 0.25;
    step.enabled = [](const InitialSyncPermissions& p) { return p.categories; };
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        co_await ref.read(categoryRepositoryProvider).syncAndCacheTaxonomiesByType(QStringLiteral("product"));
    };
    registry.addInitialSyncStep(std::move(step));
}
