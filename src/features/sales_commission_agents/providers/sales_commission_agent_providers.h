#pragma once

#include "core/connectivity/connectivity_service.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/sales_commission_agents/service/sales_commission_agent_service.h"

#include <QList>

// The business's commission agents, read from the server while it can be
// reached. There is no local copy of the agents yet: offline the list is empty.
inline const Provider<FetchNotifier<QList<SalesCommissionAgent>>> salesCommissionAgentListProvider{
    QStringLiteral("salesCommissionAgentList"),
    [](Ref& ref) {
        SalesCommissionAgentService* service = &ref.watch(salesCommissionAgentServiceProvider);
        IsConnectedNotifier* connected = &ref.read(isConnectedProvider);
        return std::make_unique<FetchNotifier<QList<SalesCommissionAgent>>>(
            [service, connected]() -> QCoro::Task<QList<SalesCommissionAgent>> {
                if (!connected->value())
                    co_return QList<SalesCommissionAgent>{};
                co_return co_await service->listAgents();
            });
    },
    ProviderOptions{.autoDispose = true}};
