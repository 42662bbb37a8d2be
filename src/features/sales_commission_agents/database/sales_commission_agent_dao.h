#pragma once

#include "features/sales_commission_agents/database/sales_commission_agent_entity.h"

extern template class EntityDao<SalesCommissionAgentEntity>; // compiled once, in sales_commission_agent_sync_steps.cpp

// "sales_commission_agents_table": the kit's reads and writes.
class SalesCommissionAgentDao : public EntityDao<SalesCommissionAgentEntity>
{
public:
    using EntityDao::EntityDao;

    // Not deleted here, by first name in byte order.
    QCoro::Task<QList<SCAgentDbEntity>> getAllAgents() { return all(); }
    // Every row without an unsent change (signing in to another business).
    QCoro::Task<int> clearAllAgents() { return clearAllSynced(); }
};
