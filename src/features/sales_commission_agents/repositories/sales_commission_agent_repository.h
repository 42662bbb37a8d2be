#pragma once

#include "core/entity/server_first_repository.h"
#include "features/sales_commission_agents/database/sales_commission_agent_entity.h"

// The kit's classes for agents, compiled once, in sales_commission_agent_sync_steps.cpp.
extern template class EntityDao<SalesCommissionAgentEntity>;
extern template class EntityService<SalesCommissionAgentEntity>;
extern template class ServerFirstRepository<SalesCommissionAgentEntity>;
extern template class EntitySyncHandler<SalesCommissionAgentEntity>;

// "sales_commission_agents_table" and "/sales-commission-agents": the kit's
// calls (an agent the server does not have is a NotFoundException).
using SalesCommissionAgentDao = EntityDao<SalesCommissionAgentEntity>;
using SalesCommissionAgentService = EntityService<SalesCommissionAgentEntity>;

// The one way to the commission agents (see ServerFirstRepository): the
// agent screens and the point of sale read the local table, which works offline.
class SalesCommissionAgentRepository : public ServerFirstRepository<SalesCommissionAgentEntity>
{
public:
    using ServerFirstRepository::ServerFirstRepository;

    QCoro::Task<void> syncAndCacheAgents() { return syncAndCache(); }
    QCoro::Task<QList<SalesCommissionAgent>> getAgents() { return getAll(); }
    QCoro::Task<QList<SalesCommissionAgent>> getCachedAgents() { return getCached(); }
    // The stored agent of a server id; none for another id.
    QCoro::Task<std::optional<SalesCommissionAgent>> getAgentDetails(qint64 id)
    {
        if (id < 1)
            co_return std::nullopt;
        const std::optional<SCAgentDbEntity> row = co_await dao().byServerId(id);
        if (!row)
            co_return std::nullopt;
        co_return entity_kit::toModel<SalesCommissionAgentEntity>(*row);
    }
    QCoro::Task<SalesCommissionAgent> createAgent(QJsonObject body) { return create(std::move(body)); }
    QCoro::Task<SalesCommissionAgent> updateAgent(qint64 id, QJsonObject body) { return update(id, std::move(body)); }
    QCoro::Task<void> deleteAgent(qint64 id) { return remove(id); }
};
