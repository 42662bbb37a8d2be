#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/logging/logger.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"

const MemberProvider<SalesCommissionAgentDao> salesCommissionAgentDaoProvider =
    databaseMemberProvider<SalesCommissionAgentDao>(QStringLiteral("salesCommissionAgentDao"));
const Provider<SalesCommissionAgentService> salesCommissionAgentServiceProvider{
    QStringLiteral("salesCommissionAgentService"), &createService<SalesCommissionAgentService>};

const Provider<SalesCommissionAgentRepository> salesCommissionAgentRepositoryProvider{
    QStringLiteral("salesCommissionAgentRepository"), [](Ref& ref) {
        return std::make_unique<SalesCommissionAgentRepository>(ref.watch(salesCommissionAgentServiceProvider),
                                                                ref.watch(salesCommissionAgentDaoProvider),
                                                                ref.watch(connectivityInstanceProvider));
    }};

const Provider<FetchNotifier<QList<SalesCommissionAgent>>> salesCommissionAgentListProvider{
    QStringLiteral("salesCommissionAgentList"),
    [](Ref& ref) {
        SalesCommissionAgentRepository* repository = &ref.watch(salesCommissionAgentRepositoryProvider);
        return std::make_unique<FetchNotifier<QList<SalesCommissionAgent>>>([repository] {
            logger().info(QStringLiteral("[salesCommissionAgentListProvider] Fetching agents from the repository..."));
            return repository->getAgents();
        });
    },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<FetchNotifier<std::optional<SalesCommissionAgent>>, qint64> salesCommissionAgentDetailsProvider{
    QStringLiteral("salesCommissionAgentDetails"),
    [](Ref& ref, const qint64& id) {
        SalesCommissionAgentRepository* repository = &ref.watch(salesCommissionAgentRepositoryProvider);
        const qint64 agentId = id;
        return std::make_unique<FetchNotifier<std::optional<SalesCommissionAgent>>>([repository, agentId] {
            logger().info(QStringLiteral("[SCAgentDetailsProvider] Fetching details for agent ID: %1").arg(agentId));
            return repository->getAgentDetails(agentId);
        });
    },
    ProviderOptions{.autoDispose = true}};
