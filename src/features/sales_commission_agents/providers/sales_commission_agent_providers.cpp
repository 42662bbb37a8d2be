#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"

#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "core/entity/entity_providers.h"

const MemberProvider<SalesCommissionAgentDao> salesCommissionAgentDaoProvider =
    databaseMemberProvider<SalesCommissionAgentDao>(QStringLiteral("salesCommissionAgentDao"));
const Provider<SalesCommissionAgentService> salesCommissionAgentServiceProvider{
    QStringLiteral("salesCommissionAgentService"), &createService<SalesCommissionAgentService>};
const Provider<SalesCommissionAgentRepository> salesCommissionAgentRepositoryProvider =
    entity_kit::serverFirstRepositoryProvider<SalesCommissionAgentRepository>(
        QStringLiteral("salesCommissionAgentRepository"), salesCommissionAgentServiceProvider, salesCommissionAgentDaoProvider);
const Provider<FetchNotifier<QList<SalesCommissionAgent>>> salesCommissionAgentListProvider = entity_kit::localListProvider(
    QStringLiteral("salesCommissionAgentList"), salesCommissionAgentRepositoryProvider, &SalesCommissionAgentRepository::getAgents);
