// Sales commission agents: the list the point of sale offers on a sale.

#include "sandbox_server/routes/routes.h"

#include <QJsonArray>

namespace sandbox {

namespace {

void listAgents(Call& call)
{
    // Two demo agents per business; ids are unique across businesses.
    const long long base = call.me().businessId * 100;
    QJsonArray items;
    items.append(QJsonObject{{QStringLiteral("id"), base + 1},
                             {QStringLiteral("full_name"), QStringLiteral("Nadia Ferraz")},
                             {QStringLiteral("cmmsn_percent"), QStringLiteral("2.50")}});
    items.append(QJsonObject{{QStringLiteral("id"), base + 2},
                             {QStringLiteral("full_name"), QStringLiteral("Omar Haddad")},
                             {QStringLiteral("cmmsn_percent"), QStringLiteral("5.00")}});
    call.json(200, QJsonObject{{QStringLiteral("data"), items}});
}

} // namespace

void registerSalesCommissionAgentRoutes(Routes& routes)
{
    routes.get("/sales-commission-agents", Access::User, listAgents);
}

} // namespace sandbox
