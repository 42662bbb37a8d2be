#pragma once

// The network as the program's reachability sees it, for a server-first
// repository (server_first_repository.h): no connection while the server
// cannot be reached (the probes of isConnectedProvider say so), so a change
// made then is kept and queued at once instead of waiting for a request to
// time out; otherwise the platform's adapters.

#include "core/connectivity/connectivity_service.h"

class ReachableNetworkSource : public NetworkStatusSource
{
public:
    ReachableNetworkSource(ProviderContainer& container, NetworkStatusSource& platform) : container_(container), platform_(platform) {}

    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override
    {
        if (!container_.read(isConnectedProvider).value())
            co_return QList<ConnectivityResult>{ConnectivityResult::none};
        co_return co_await platform_.checkConnectivity();
    }

private:
    ProviderContainer& container_;
    NetworkStatusSource& platform_;
};

// The reachable network over the platform's (connectivityInstanceProvider):
// what every server-first repository of the kit asks before a write or a
// download (entity_kit::serverFirstRepositoryProvider).
extern const Provider<NetworkStatusSource> reachableNetworkProvider;
