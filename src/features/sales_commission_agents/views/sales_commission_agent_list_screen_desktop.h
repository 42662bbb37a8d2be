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

    // The form's texts of an agent; the commission in its shortest form with a point (5 -> "5.0").
    static QJsonObject formValues(const SalesCommissionAgent& agent);
    // A commission that is not a number from 0 to 100 (a blank one is the field's required message).
    static bool percentInvalid(const QString& text);
    // What the form sends: "first_name", "email" (null when blank) and
    // "cmmsn_percent" always; the other texts when filled. An edit sends a
    // cleared text as null, so that the server clears it too.
    static QJsonObject record(const QJsonObject& values, bool editing);
};
