#include "core/http/api_client.h"

#include "core/providers/async_work.h"
#include "core/providers/provider_container.h"
#include "core/http/api_auth_interceptor.h"
#include "core/http/api_client_interceptor.h"
#include "core/config/config_service.h"
#include "core/http/http_transport.h"
#include "core/http/offline_get_cache.h"
#include "core/http/rate_limit_retry.h"
#include "core/http/server_health.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

class ApiClient::Core : public ApiPipeline, public std::enable_shared_from_this<ApiClient::Core>
{
public:
    explicit Core(ApiClientOptions options)
        : options_(std::move(options)), manager_(new QNetworkAccessManager), transport_(manager_, options_.caFile)
    {
    }
    // The last request may end inside one of the manager's own signals.
    ~Core() override { manager_->deleteLater(); }

    QCoro::Task<ApiResponse> fetch(ApiRequest request) override
    {
        // Keeps the chain alive for as long as any of its requests runs.
        auto self = shared_from_this();
        if (stopped_)
            throw stoppedError(std::move(request));
        InFlight counted(inFlight_);
        for (const auto& interceptor : interceptors_) {
            RequestStep step = co_await interceptor->onRequest(std::move(request));
            if (step.action == RequestStep::Action::Resolve)
                co_return std::move(*step.response);
            if (step.action == RequestStep::Action::Reject)
                throw std::move(*step.error);
            request = std::move(*step.next);
        }

        std::optional<ApiResponse> response;
        std::optional<ApiError> failure;
        try {
            // The end may have begun while the chain prepared the request.
            if (stopped_)
                throw stoppedError(request);
            ApiResponse answer = co_await transport_.send(request);
            if (answer.isOk())
                response = std::move(answer);
            else
                failure = ApiError::badResponse(std::move(answer));
        } catch (const ApiError& e) {
            failure = e;
        }

        if (response) {
            for (const auto& interceptor : interceptors_) {
                ResponseStep step = co_await interceptor->onResponse(std::move(*response));
                if (step.action == ResponseStep::Action::Resolve)
                    co_return std::move(*step.response);
                if (step.action == ResponseStep::Action::Reject)
                    throw std::move(*step.error);
                response = std::move(*step.next);
            }
            co_return std::move(*response);
        }

        for (const auto& interceptor : interceptors_) {
            ErrorStep step = co_await interceptor->onError(std::move(*failure));
            if (step.action == ErrorStep::Action::Resolve)
                co_return std::move(*step.response);
            if (step.action == ErrorStep::Action::Reject)
                throw std::move(*step.error);
            failure = std::move(*step.next);
        }
        throw std::move(*failure);
    }

    // Counts a request from its start to its end, however it ends.
    struct InFlight {
        explicit InFlight(int& count) : count_(count) { ++count_; }
        ~InFlight() { --count_; }
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;
        int& count_;
    };

    static ApiError stoppedError(ApiRequest request)
    {
        return ApiError(ApiError::Kind::Cancel, std::move(request), std::nullopt,
                        QStringLiteral("The client is shutting down."));
    }

    void stop()
    {
        stopped_ = true;
        for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
            if (!reply->isFinished())
                reply->abort();
    }

    ApiClientOptions options_;
    bool stopped_ = false;
    int inFlight_ = 0;
    QNetworkAccessManager* manager_;
    HttpTransport transport_;
    std::vector<std::unique_ptr<ApiInterceptor>> interceptors_;
};

ApiClient::ApiClient(ApiClientOptions options) : core_(std::make_shared<Core>(std::move(options)))
{
    // The end of the container that holds the client aborts the requests in
    // flight (their callers get ApiError::Kind::Cancel through the chain) and
    // refuses new ones, so that every caller resumes while it still exists.
    Core* core = core_.get();
    async_work::add(this, {[core] { core->stop(); }, [core] { return core->inFlight_ > 0; }});
}

ApiClient::~ApiClient() { async_work::remove(this); }

void ApiClient::addInterceptor(std::unique_ptr<ApiInterceptor> interceptor)
{
    interceptor->pipeline_ = core_.get();
    core_->interceptors_.push_back(std::move(interceptor));
}

const ApiClientOptions& ApiClient::options() const { return core_->options_; }


ApiRequest ApiClient::request(const QByteArray& method, const QString& path, ApiQuery query, ApiBody body) const
{
    ApiRequest r;
    r.method = method;
    r.path = path;
    r.query = std::move(query);
    r.body = std::move(body);
    r.baseUrl = core_->options_.baseUrl;
    r.headers = core_->options_.headers;
    r.connectTimeout = core_->options_.connectTimeout;
    r.receiveTimeout = core_->options_.receiveTimeout;
    return r;
}

QCoro::Task<ApiResponse> ApiClient::fetch(ApiRequest request)
{
    // The core, not this object, owns the chain: a client replaced while a request
    // runs stays alive until the request ends.
    std::shared_ptr<Core> core = core_;
    co_return co_await core->fetch(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::get(const QString& path, ApiQuery query)
{
    return fetch(request(QByteArrayLiteral("GET"), path, std::move(query)));
}

QCoro::Task<ApiResponse> ApiClient::post(const QString& path, ApiBody body, ApiQuery query)
{
    return fetch(request(QByteArrayLiteral("POST"), path, std::move(query), std::move(body)));
}

QCoro::Task<ApiResponse> ApiClient::put(const QString& path, ApiBody body, ApiQuery query)
{
    return fetch(request(QByteArrayLiteral("PUT"), path, std::move(query), std::move(body)));
}

QCoro::Task<ApiResponse> ApiClient::patch(const QString& path, ApiBody body, ApiQuery query)
{
    return fetch(request(QByteArrayLiteral("PATCH"), path, std::move(query), std::move(body)));
}

QCoro::Task<ApiResponse> ApiClient::del(const QString& path, ApiBody body, ApiQuery query)
{
    return fetch(request(QByteArrayLiteral("DELETE"), path, std::move(query), std::move(body)));
}

namespace {
// Gives a request without a base URL the configured server's at the moment
// it is sent: the configuration can change while the client, and the calls
// waiting on it, live on.
class ConfiguredBaseUrl : public ApiInterceptor
{
public:
    explicit ConfiguredBaseUrl(ProviderContainer& container) : container_(container) {}

    QCoro::Task<RequestStep> onRequest(ApiRequest request) override
    {
        if (request.baseUrl.isEmpty())
            request.baseUrl = container_.read(configServiceProvider).value(ConfigService::kBaseUrl);
        co_return RequestStep::pass(std::move(request));
    }

private:
    ProviderContainer& container_;
};
} // namespace

std::unique_ptr<ApiClient> buildApiClient(ProviderContainer& container, ApiClientOptions options)
{
    const bool configuredBase = options.baseUrl.isEmpty();
    auto client = std::make_unique<ApiClient>(std::move(options));
    if (configuredBase)
        client->addInterceptor(std::make_unique<ConfiguredBaseUrl>(container));
    client->addInterceptor(std::make_unique<ApiAuthInterceptor>(container));
    client->addInterceptor(std::make_unique<ApiClientInterceptor>(container));
    client->addInterceptor(std::make_unique<RateLimitRetry>());
    client->addInterceptor(std::make_unique<ServerHealth>(container));
    client->addInterceptor(std::make_unique<OfflineGetCache>(container));
    return client;
}

const Provider<ApiClient> dioProvider{QStringLiteral("dio"), [](Ref& ref) {
                                          // The server's address is read at each request, not
                                          // watched: a client rebuilt for a change of the
                                          // configuration would be freed under its waiting calls.
                                          ApiClientOptions options;
                                          options.caFile = configuredCaFile();
                                          return buildApiClient(ref.container(), std::move(options));
                                      }};
