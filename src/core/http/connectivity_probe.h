#pragma once

#include "core/connectivity/connectivity_service.h"
#include "core/connectivity/server_probe.h"

#include <QString>

class HttpTransport;

// Probes the server over its own short-lived HttpTransport, so a probe never
// waits behind the API's queue and leaves no connection open.
class HttpServerProbe : public ServerProbe
{
public:
    // `baseUrl`: scheme and host of the server, e.g. "https://pos.example.com".
    explicit HttpServerProbe(QString baseUrl, QString caFile = {});

    QCoro::Task<bool> reach(Kind kind) override;
    void stop() override;

    // The probe address for a base URL: its scheme, host and port.
    static QString probeBaseFor(const QString& baseUrl);

private:
    QString baseUrl_;
    QString caFile_;
    // The transport of the asking under way, none between two.
    HttpTransport* asking_ = nullptr;
};

// The connectivity service of the configured server. Creating it starts it.
extern const Provider<ConnectivityService> connectivityServiceProvider;
