#pragma once

#include "core/entity/entity_table.h"
#include "features/sales_commission_agents/models/sales_commission_agent.h"

// One commission agent: downloaded, or made or changed here and not yet sent.
ENTITY_ROW_TYPES(SCAgentDbEntity, SalesCommissionAgentsTableCompanion, SALES_COMMISSION_AGENT_FIELDS)

ENTITY_TABLE_DECLARATION(salesCommissionAgentsTable, SCAgentDbEntity, SalesCommissionAgentsTableCompanion)
