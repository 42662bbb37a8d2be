#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "features/sales_commission_agents/models/sales_commission_agent.h"

// "Manage Sales Commission Agents": the agents of the local table
// (downloaded first while connected). The user rights "user.create",
// "user.update" and "user.delete" open it, each for its own action.
class SalesCommissionAgentListScreenDesktop : public CatalogueListScreen<SalesCommissionAgent>
{
public:
    explicit SalesCommissionAgentListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
};
