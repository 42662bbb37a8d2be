#pragma once

#include "core/entity/server_first_repository.h"
#include "features/sales_commission_agents/database/sales_commission_agent_entity.h"

// "sales_commission_agents_table" and "/sales-commission-agents": the kit's
// calls (an agent the server does not have is a NotFoundException).
// SalesCommissionAgentRepository is the one way to the commission agents (see
// ServerFirstRepository): the agent screens and the point of sale read the
// local table, which works offline. The kit's classes for agents are compiled
// once, in sales_commission_agent_providers.cpp.
ENTITY_KIT_NAMES(SalesCommissionAgent, ServerFirstRepository);
