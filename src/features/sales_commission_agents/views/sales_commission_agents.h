#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "features/sales_commission_agents/models/sales_commission_agent.h"

class FeatureRegistry;

// "Manage Sales Commission Agents" (pane "sales_commission_agents"): the
// agents of the local table (downloaded first while connected). The user
// rights "user.create", "user.update" and "user.delete" open it, each for its
// own action.
CatalogueList<SalesCommissionAgent> salesCommissionAgentList();
using SalesCommissionAgentListScreen = CatalogueListScreen<SalesCommissionAgent>;
extern template class CatalogueListScreen<SalesCommissionAgent>;

namespace agent_form {
// The form's texts of an agent; the commission in its shortest form with a point (5 -> "5.0").
QJsonObject values(const SalesCommissionAgent& agent);
// A commission that is not a number from 0 to 100 (a blank one is the field's required message).
bool percentInvalid(const QString& text);
// What the form sends: "first_name", "email" (null when blank) and
// "cmmsn_percent" always; the other texts when filled. An edit sends a
// cleared text as null, so that the server clears it too.
QJsonObject record(const QJsonObject& values, bool editing);
} // namespace agent_form

// The screen, its pane entry and the texts of its queued operations.
void registerSalesCommissionAgents(FeatureRegistry& features);
