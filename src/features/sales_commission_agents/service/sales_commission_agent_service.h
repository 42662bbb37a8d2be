#pragma once

#include "core/http/base_service.h"
#include "features/sales_commission_agents/models/sales_commission_agent.h"

#include <QCoroTask>
#include <QList>

// "/sales-commission-agents" on the server.
class SalesCommissionAgentService : public BaseService
{
public:
    using BaseService::BaseService;

    // Every agent in one answer ("per_page" = 1000), in the server's order.
    // Throws AppException with the message a screen shows.
    QCoro::Task<QList<SalesCommissionAgent>> listAgents();
};

inline const Provider<SalesCommissionAgentService> salesCommissionAgentServiceProvider{
    QStringLiteral("salesCommissionAgentService"), &createService<SalesCommissionAgentService>};
