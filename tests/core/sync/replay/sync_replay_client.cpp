// A test-only client process: replays the operation queue of a database file
// against a sandbox server through the real sync service, API client and
// connectivity service, until nothing is left to send. The reliability test
// kills it at random points and starts it again.
//
//   sync_replay_client <database file> <server base url> <client secret> <log folder>
//
// Exit code 0 when no operation is pending, processing or failed any more.

#include "core/database/app_database.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/http/api_client.h"
#include "core/http/api_session.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/connectivity_probe.h"
#include "core/http/http_cache_store_provider.h"
#include "core/http/http_cache_store.h"
#include "core/sync/sync_service.h"
#include "replay/replay_schema.h"
#include "core/database/core_dao_providers.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace {

class FixedConfig : public ConfigService
{
public:
    explicit FixedConfig(ConfigMap map) { setState(std::move(map)); }
};

// Posts the stored payload; the server books it once by its "client_key".
class TestEntitySyncHandler : public ISyncHandler
{
public:
    explicit TestEntitySyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& op) override
    {
        if (op.operationType != QStringLiteral("createTestEntity"))
            throw AppException(QStringLiteral("Unsupported TestEntity operation: ") + op.operationType);
        const QJsonObject body = QJsonDocument::fromJson(op.payload.value_or(QString()).toUtf8()).object();
        ApiClient& client = ref_.read(dioProvider);
        const QString path = QStringLiteral("/test-entities");
        const ApiBody json = ApiBody::json(body);
        co_await client.post(path, json);
        co_return true;
    }

private:
    Ref& ref_;
};

QCoro::Task<void> sleepMs(int ms)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
}

QCoro::Task<int> replay(ProviderContainer& container, QString secret)
{
    ApiClient& client = container.read(dioProvider);
    const ApiFormFields grant{{QStringLiteral("grant_type"), QStringLiteral("password")},
                              {QStringLiteral("client_id"), QStringLiteral("1")},
                              {QStringLiteral("client_secret"), secret},
                              {QStringLiteral("username"), QStringLiteral("admin")},
                              {QStringLiteral("password"), QStringLiteral("admin-demo")},
                              {QStringLiteral("scope"), QStringLiteral("*")}};
    const QString tokenPath = QStringLiteral("/oauth/token");
    // Sign in as the demo user (retried: the sandbox may be dropping calls).
    for (int attempt = 0;; ++attempt) {
        try {
            const ApiBody form = ApiBody::form(grant);
            const ApiResponse answer = co_await client.post(tokenPath, form);
            const QJsonObject tokens = answer.data.toObject();
            const QString access = tokens.value(QStringLiteral("access_token")).toString();
            const QString refresh = tokens.value(QStringLiteral("refresh_token")).toString();
            co_await container.read(apiSessionProvider).tokens().setToken(access);
            co_await container.read(apiSessionProvider).tokens().setRefreshToken(refresh);
            break;
        } catch (const std::exception& e) {
            if (attempt > 50) {
                std::fprintf(stderr, "sign-in failed: %s\n", e.what());
                co_return 3;
            }
        }
        co_await sleepMs(100);
    }

    SyncService& sync = container.read(syncServiceProvider);
    QueuedOperationDao& dao = container.read(queuedOperationDaoProvider);
    for (int pass = 0; pass < 2000; ++pass) {
        // Failed operations get new chances, as the watchdog gives them.
        co_await dao.resetFailedOperations();
        co_await sync.startSync(true);
        if (co_await dao.countOpenOperations() == 0)
            co_return 0;
        co_await sleepMs(20);
    }
    co_return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: sync_replay_client <database> <base url> <secret> <log folder>\n");
        return 64;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString baseUrl = QString::fromLocal8Bit(argv[2]);
    const QString secret = QString::fromLocal8Bit(argv[3]);
    LoggingService::init(QString::fromLocal8Bit(argv[4]));

    ProviderContainer container;
    container.overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(new FixedConfig(
                                                      {{ConfigService::kBaseUrl, baseUrl},
                                                       {ConfigService::kClientId, QStringLiteral("1")},
                                                       {ConfigService::kClientSecret, secret}})));
    container.overrideWith(localDatabaseProvider, std::make_unique<AppDatabase>(DatabaseOptions{database, replaySchema()}));
    container.overrideWith(httpCacheStoreProvider, std::unique_ptr<HttpCacheStore>(new MemoryHttpCacheStore));
    container.overrideWith(connectivityInstanceProvider,
                           std::unique_ptr<NetworkStatusSource>(new ManualNetworkStatusSource({ConnectivityResult::ethernet})));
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
    SyncRegistry registry;
    registry.addHandler(kTestEntityType, [](Ref& ref) { return std::make_unique<TestEntitySyncHandler>(ref); });
    container.overrideWithBuild<SyncRegistry>(syncRegistryProvider, [registry](Ref&) {
        return std::make_unique<SyncRegistry>(registry);
    });
    container.read(connectivityServiceProvider);
    container.read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::ethernet));

    int code = 1;
    QTimer::singleShot(0, [&] {
        [](ProviderContainer& c, QString s, int& out) -> QCoro::Task<void> {
            out = co_await replay(c, s);
            QCoreApplication::exit(out);
        }(container, secret, code);
    });
    app.exec();
    return code;
}
