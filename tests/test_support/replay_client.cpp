/*
 * Sets up a provider container as a client of a chosen server, signs it in and replays its queued
 * operations until none is open. configure() puts the overrides in the container, signIn() stores
 * the tokens in the session read from it, and drain() then runs sync passes over the same
 * container. The steps are coroutines that wait on the Qt event loop, which run() starts and ends.
 * They hold the container by reference, so it must outlive them.
 */
#include "test_support/replay_client.h"

#include "core/config/config_service.h"
#include "core/database/core_dao_providers.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/http/api_client.h"
#include "core/http/api_session.h"
#include "core/http/connectivity_probe.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "core/sync/sync_service.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QJsonObject>
#include <QTimer>

namespace replay_client {
namespace {
// The map becomes the state during construction, so the first reader of the service already finds
// the address and client values there.
class FixedConfig : public ConfigService
{
public:
    explicit FixedConfig(ConfigMap map) { setState(std::move(map)); }
};
} // namespace

void configure(ProviderContainer& container, Setup setup, const SyncRegistry& handlers)
{
    // Copied out because the build callbacks below capture it by value and may run after `setup`
    // is gone.
    const QString baseUrl = setup.baseUrl;
    container.overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(new FixedConfig(
                                                      {{ConfigService::kBaseUrl, baseUrl},
                                                       {ConfigService::kClientId, QStringLiteral("1")},
                                                       {ConfigService::kClientSecret, setup.secret}})));
    container.overrideWith(localDatabaseProvider, std::move(setup.database));
    container.overrideWith(httpCacheStoreProvider, std::unique_ptr<HttpCacheStore>(new MemoryHttpCacheStore));
    container.overrideWith(connectivityInstanceProvider,
                           std::unique_ptr<NetworkStatusSource>(new ManualNetworkStatusSource({setup.reach})));
    // Short probe intervals and one-second timeouts let a lost or returned server show quickly.
    // Without the flag neither provider is overridden here.
    if (setup.faultyServer) {
        container.overrideWithBuild<ConnectivityService>(connectivityServiceProvider, [baseUrl](Ref& ref) {
            ConnectivityService::Options options;
            options.reachableInterval = std::chrono::milliseconds(500);
            options.unreachableInterval = std::chrono::milliseconds(200);
            return std::make_unique<ConnectivityService>(
                ref.container(), options, std::make_shared<HttpServerProbe>(HttpServerProbe::probeBaseFor(baseUrl)));
        });
        container.overrideWithBuild<ApiClient>(dioProvider, [baseUrl](Ref& ref) {
            ApiClientOptions options;
            options.baseUrl = baseUrl;
            options.connectTimeout = std::chrono::milliseconds(1000);
            options.receiveTimeout = std::chrono::milliseconds(1000);
            return buildApiClient(ref.container(), options);
        });
    }
    // The registry is captured by copy, so the caller's `handlers` need not outlive this call.
    container.overrideWithBuild<SyncRegistry>(syncRegistryProvider, [handlers](Ref&) {
        return std::make_unique<SyncRegistry>(handlers);
    });
}

SyncRegistry replayHandlers(const SyncRegistry& all)
{
    SyncRegistry out;
    for (const auto& [type, factory] : all.handlerFactories())
        out.addHandler(type, factory);
    return out;
}

QCoro::Task<void> signIn(ProviderContainer& container, QString secret, int attempts)
{
    ApiClient& client = container.read(dioProvider);
    const ApiFormFields grant{{QStringLiteral("grant_type"), QStringLiteral("password")},
                              {QStringLiteral("client_id"), QStringLiteral("1")},
                              {QStringLiteral("client_secret"), secret},
                              {QStringLiteral("username"), QStringLiteral("admin")},
                              {QStringLiteral("password"), QStringLiteral("admin-demo")},
                              {QStringLiteral("scope"), QStringLiteral("*")}};
    const QString tokenPath = QStringLiteral("/oauth/token");
    for (int attempt = 1;; ++attempt) {
        // C++ allows no co_await inside a catch block, so the failure is kept here and the pause
        // comes after the block.
        std::exception_ptr failure;
        try {
            const ApiBody form = ApiBody::form(grant);
            const ApiResponse answer = co_await client.post(tokenPath, form);
            const QJsonObject tokens = answer.data.toObject();
            const QString access = tokens.value(QStringLiteral("access_token")).toString();
            const QString refresh = tokens.value(QStringLiteral("refresh_token")).toString();
            co_await container.read(apiSessionProvider).tokens().setToken(access);
            co_await container.read(apiSessionProvider).tokens().setRefreshToken(refresh);
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        // With `attempts` 3, the first two failures each lead to a pause of 100 ms and the third
        // is rethrown. Zero or less still makes one try.
        if (attempt >= attempts)
            std::rethrow_exception(failure);
        co_await pause(100);
    }
}

// Returns 0 once no operation is open and 2 when the passes run out; with `passes` 0 it returns 2
// without syncing.
QCoro::Task<int> drain(ProviderContainer& container, int passes, int pauseMs, bool resetFailed)
{
    SyncService& sync = container.read(syncServiceProvider);
    QueuedOperationDao& dao = container.read(queuedOperationDaoProvider);
    for (int pass = 0; pass < passes; ++pass) {
        if (resetFailed)
            co_await dao.resetFailedOperations();
        co_await sync.startSync(true);
        if (co_await dao.countOpenOperations() == 0)
            co_return 0;
        // Also runs after the last pass: 3 passes of 200 ms wait 600 ms in all before the 2.
        co_await pause(pauseMs);
    }
    co_return 2;
}

QCoro::Task<void> pause(int ms)
{
    // The timer lives in the coroutine's frame, so it survives the suspension; it fires only while
    // an event loop runs.
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
}

int run(QCoreApplication& app, std::function<QCoro::Task<int>()> body)
{
    // Stays 1 if the loop is ended before the body finishes.
    int code = 1;
    // Deferred into the loop, because an exit() called before exec() would have no effect.
    QTimer::singleShot(0, [&] {
        // The lambda captures nothing and takes `b` by value, so the body is kept in the
        // coroutine's frame after this callback returns.
        [](std::function<QCoro::Task<int>()> b, int& out) -> QCoro::Task<void> {
            out = co_await b();
            QCoreApplication::exit(out);
        }(body, code);
    });
    app.exec();
    return code;
}

} // namespace replay_client
