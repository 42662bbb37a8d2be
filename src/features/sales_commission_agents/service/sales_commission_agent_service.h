#pragma once

#include "features/sales_commission_agents/database/sales_commission_agent_entity.h"

extern template class EntityService<SalesCommissionAgentEntity>; // compiled once, in sales_commission_agent_sync_steps.cpp

// "/sales-commission-agents" on the server. Every failure is an AppException
// with the message a screen or the queue shows; an agent the server does not
// have (404) is a NotFoundException.
class SalesCommissionAgentService : public EntityService<SalesCommissionAgentEntity>
{
public:
    using EntityService::EntityService;

    // Every agent in one answer ("per_page" = 1000), in the server's order.
    QCoro::Task<QList<SalesCommissionAgent>> listAgents() { return list(); }
    QCoro::Task<SalesCommissionAgent> createAgent(QJsonObject body) { return create(std::move(body)); }
    QCoro::Task<SalesCommissionAgent> updateAgent(qint64 id, QJsonObject body) { return update(id, std::move(body)); }
    QCoro::Task<void> deleteAgent(qint64 id) { return remove(id); }
};
