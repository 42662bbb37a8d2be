#include "features/customer_groups/providers/customer_group_providers.h"

#include "core/entity/entity_providers.h"
#include "core/entity/entity_sync_steps.h"
#include "features/customer_groups/repositories/customer_group_repository.h"

// The kit's classes for this entity, compiled here once.
ENTITY_KIT_SERVER_FIRST_INSTANTIATION(CustomerGroupEntity)

ENTITY_PROVIDERS(serverFirst, customerGroupDaoProvider, customerGroupServiceProvider, customerGroupRepositoryProvider,
                 customerGroupListProvider);

void registerCustomerGroupsSync(SyncRegistry& registry)
{
    // The download replaces the synced groups only once it has them, so a
    // failed one leaves the groups there are.
    registerEntitySyncSteps<CustomerGroupEntity>(
        registry, customerGroupServiceProvider, customerGroupDaoProvider, customerGroupRepositoryProvider,
        {.key = QStringLiteral("sync_step_fetching_customer_groups"), .pct = 0.50, .rights = {QStringLiteral("customer.view")}});
    // A group sent by the queue (or found booked, its downloaded copy merged
    // into it) is shown as the server has it by a list that is open.
    registry.events.onStatusChanged(CustomerGroupEntity::names().entity, [](Ref& ref, qint64, SyncStatus status) {
        if (status == SyncStatus::success && ref.container().exists(customerGroupListProvider))
            ref.container().invalidate(customerGroupListProvider);
    });
}
