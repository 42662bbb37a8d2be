/*
 * Links the profile to the sync engine through two callbacks that capture nothing and take what
 * they need from the Ref at each call. The initial sync step awaits the repository, while the time
 * zone callback only looks at the profile already held.
 */
#include "features/business_details/sync/business_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/business_details/providers/business_details_provider.h"

#include <QJsonArray>

void registerBusinessSyncSteps(SyncRegistry& registry)
{
    InitialSyncStep step;
    step.phase = InitialSyncPhase::Business;
    step.key = QStringLiteral("sync_step_fetching_business");
    step.pct = 0.10;
    step.task = [](Ref& ref, InitialSyncRun& run) -> QCoro::Task<void> {
        BusinessDetailsRepository& repository = ref.read(businessDetailsRepositoryProvider);
        const BusinessDetails details = co_await repository.fetchBusinessDetails();
        QJsonArray locations;
        for (const BusinessLocation& l : details.locations)
            locations.append(l.toJson());
        // Written after the fetch and the conversion are done, so a fetch that throws leaves both
        // fields of the run as they were.
        run.locations = locations;
        run.businessId = details.id;
    };
    registry.addInitialSyncStep(std::move(step));

    registry.engine.businessTimeZone = [](Ref& ref) -> std::optional<QString> {
        // No profile held at this moment gives no time zone; nothing is awaited here.
        const BusinessDetails* details = ref.read(businessDetailsProvider).current();
        if (!details)
            return std::nullopt;
        return details->timeZone;
    };
}
