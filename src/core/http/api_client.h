#pragma once

#include "core/providers/provider.h"
#include "core/http/api_interceptor.h"

#include <QCoroTask>

#include <memory>
#include <vector>

class HttpTransport;
class QNetworkAccessManager;

struct ApiClientOptions {
    QString baseUrl{};
    ApiHeaders headers{{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds receiveTimeout{30000};
    // A PEM file of authorities trusted for HTTPS besides the system's.
    QString caFile{};
};

// The one HTTP client for the business server's API: one QNetworkAccessManager
// and an ordered chain of interceptors. Every request, also one that a handler
// sends again, runs the whole chain. A status outside 200 to 299 is a failure.
class ApiClient
{
public:
    explicit ApiClient(ApiClientOptions options);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // Appends a handler to the chain; done while the client is built.
    void addInterceptor(std::unique_ptr<ApiInterceptor> interceptor);

    const ApiClientOptions& options() const;

    // A request with the client's defaults (base URL, headers, time-outs).
    ApiRequest request(const QByteArray& method, const QString& path, ApiQuery query = {}, ApiBody body = {}) const;

    QCoro::Task<ApiResponse> fetch(ApiRequest request);
    QCoro::Task<ApiResponse> get(const QString& path, ApiQuery query = {});
    QCoro::Task<ApiResponse> post(const QString& path, ApiBody body = {}, ApiQuery query = {});
    QCoro::Task<ApiResponse> put(const QString& path, ApiBody body = {}, ApiQuery query = {});
    QCoro::Task<ApiResponse> patch(const QString& path, ApiBody body = {}, ApiQuery query = {});
    QCoro::Task<ApiResponse> del(const QString& path, ApiBody body = {}, ApiQuery query = {});

private:
    class Core;
    std::shared_ptr<Core> core_;
};

// The configured client with its chain: signature, prefix and bearer token with
// renewal on 401, rate-limit retry, server health, offline read cache. Rebuilt
// when the configuration changes.
extern const Provider<ApiClient> dioProvider;

// The same chain over any options (tests, other clients of the same server).
std::unique_ptr<ApiClient> buildApiClient(ProviderContainer& container, ApiClientOptions options);
