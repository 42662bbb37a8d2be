#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/sales_commission_agents/models/sales_commission_agent.h"

struct SalesCommissionAgentEntity;

extern const MemberProvider<EntityDao<SalesCommissionAgentEntity>> salesCommissionAgentDaoProvider;
extern const Provider<EntityService<SalesCommissionAgentEntity>> salesCommissionAgentServiceProvider;
// Kept for the run.
extern const Provider<ServerFirstRepository<SalesCommissionAgentEntity>> salesCommissionAgentRepositoryProvider;

// The business's commission agents from the local table (downloaded first
// while connected), so the point of sale offers them offline too; dropped
// when no screen watches it.
extern const Provider<FetchNotifier<QList<SalesCommissionAgent>>> salesCommissionAgentListProvider;

// The "SalesCommissionAgent" sync handler and the agents' initial-sync
// download ("sync_step_fetching_agents", for an administrator or "user.create").
void registerSalesCommissionAgentSyncSteps(SyncRegistry& registry);
