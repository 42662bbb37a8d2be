#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/sales_commission_agents/models/sales_commission_agent.h"

#include <QList>

#include <optional>

class SalesCommissionAgentDao;
class SalesCommissionAgentRepository;
class SalesCommissionAgentService;

extern const MemberProvider<SalesCommissionAgentDao> salesCommissionAgentDaoProvider;
extern const Provider<SalesCommissionAgentService> salesCommissionAgentServiceProvider;
// Kept for the run.
extern const Provider<SalesCommissionAgentRepository> salesCommissionAgentRepositoryProvider;

// The business's commission agents from the local table (downloaded first
// while connected), so the point of sale offers them offline too; dropped
// when no screen watches it.
extern const Provider<FetchNotifier<QList<SalesCommissionAgent>>> salesCommissionAgentListProvider;
// The stored agent of a server id.
extern const ProviderFamily<FetchNotifier<std::optional<SalesCommissionAgent>>, qint64> salesCommissionAgentDetailsProvider;
