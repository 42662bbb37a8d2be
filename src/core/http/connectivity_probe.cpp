/*
 * Answers whether the server can be reached by sending one small request over a transport made for
 * that question alone. A ping judges the status it gets, while any other kind takes whatever
 * answer comes. During the wait asking_ points at the coroutine's local transport, which is how
 * stop() gets hold of it.
 */
#include "core/http/connectivity_probe.h"

#include "core/config/config_service.h"
#include "core/http/http_transport.h"
#include "core/providers/provider_container.h"

#include <QUrl>

#include <stdexcept>

HttpServerProbe::HttpServerProbe(QString baseUrl, QString caFile)
    : baseUrl_(std::move(baseUrl)), caFile_(std::move(caFile))
{
}

QString HttpServerProbe::probeBaseFor(const QString& baseUrl)
{
    const QUrl url(baseUrl);
    // Text without a scheme parses as a path and so has no host. The empty result makes reach()
    // answer false without touching the network.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::StripTrailingSlash);
}

QCoro::Task<bool> HttpServerProbe::reach(Kind kind)
{
    const bool ping = kind == Kind::ping;
    HttpTransport client(nullptr, caFile_);
    ApiRequest request;
    request.baseUrl = baseUrl_;
    request.connectTimeout = std::chrono::seconds(5);
    if (ping) {
        request.method = QByteArrayLiteral("GET");
        request.path = QStringLiteral("/desktopapi/api/ping");
        request.headers.set(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
        request.receiveTimeout = std::chrono::seconds(8);
    } else {
        request.method = QByteArrayLiteral("HEAD");
        request.path = QStringLiteral("/favicon.ico");
        request.receiveTimeout = std::chrono::seconds(5);
    }
    bool verdict = false;
    try {
        if (baseUrl_.isEmpty())
            throw std::runtime_error("no server address");
        // The pointer leads into this coroutine's frame, so both the normal and the failing path
        // clear it before `client` goes.
        asking_ = &client;
        const ApiResponse answer = co_await client.send(std::move(request));
        asking_ = nullptr;
        // For a ping, 404 still proves that a server answered, whereas 500 gives false. For the
        // other kind even 500 counts as reached.
        verdict = !ping || answer.statusCode == 200 || answer.statusCode == 404;
    } catch (const std::exception&) {
        asking_ = nullptr;
        verdict = false;
    }
    client.closeConnections();
    co_return verdict;
}

void HttpServerProbe::stop()
{
    if (asking_)
        asking_->abortRequests();
}

const Provider<ConnectivityService> connectivityServiceProvider{
    QStringLiteral("connectivityService"), [](Ref& ref) {
        const QString base =
            HttpServerProbe::probeBaseFor(ref.read(configServiceProvider).value(ConfigService::kBaseUrl));
        return std::make_unique<ConnectivityService>(ref.container(), ConnectivityService::Options{},
                                                     std::make_shared<HttpServerProbe>(base, configuredCaFile()));
    }};
