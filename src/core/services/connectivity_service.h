/*
 * Holds a connected flag that starts as false and is read through isConnected(), and offers its
 * owner to the program through a provider.
 */
#pragma once

#include "core/providers/provider.h"

// Watches whether the business server can be reached.
class ConnectivityService : public NotifierBase
{
    Q_OBJECT
public:
    ConnectivityService() = default;
    bool isConnected() const { return connected_; }

private:
    bool connected_ = false;
};

inline const Provider<ConnectivityService> connectivityServiceProvider{
    QStringLiteral("connectivityService"), [](Ref&) { return std::make_unique<ConnectivityService>(); }};
