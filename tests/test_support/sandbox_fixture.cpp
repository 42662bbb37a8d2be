#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include "core/database/app_database.h"
#include "core/database/database_providers.h"
#include "core/database/schema.h"
#include "core/http/api_client.h"
#include "core/http/api_session.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/connectivity_probe.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "core/connectivity/network_status_source.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/sync/queue_processor.h"
#include "core/sync/sync_registry.h"
#include "sandbox_server/sandbox_database.h"
#include "core/database/core_dao_providers.h"

namespace {
// The handlers the registry names, built once per container as the sync service builds them.
const Provider<SyncHandlerMap> registeredSyncHandlersProvider{
    QStringLiteral("registeredSyncHandlersForTests"), [](Ref& ref) {
        auto handlers = std::make_unique<SyncHandlerMap>();
        for (const auto& [entityType, factory] : ref.read(syncRegistryProvider).handlerFactories())
            handlers->emplace(entityType, factory(ref));
        return handlers;
    }};
} // namespace

SandboxTest::SandboxTest() = default;
SandboxTest::~SandboxTest() = default;

void SandboxTest::SetUp()
{
    ensureLogging();
    ASSERT_TRUE(dir_.isValid());
    if (setup_.serverAtSetUp)
        startServer();
    container_ = makeContainer();
    if (setup_.signIn)
        signIn();
}

void SandboxTest::TearDown()
{
    raw_.reset();
    container_.reset();
    stopServer();
}

sandbox::SandboxOptions SandboxTest::serverOptions() const
{
    sandbox::SandboxOptions options;
    options.dataDir = dataDir();
    options.clientId = kClientId.toStdString();
    options.clientSecret = kSecret.toStdString();
    return options;
}

void SandboxTest::startServer() { startServer(serverOptions()); }

void SandboxTest::startServer(sandbox::SandboxOptions options)
{
    stopServer();
    if (options.dataDir.empty())
        options.dataDir = dataDir();
    if (options.clientSecret.empty())
        options.clientSecret = kSecret.toStdString();
    server_ = std::make_unique<sandbox::SandboxServer>(options);
    server_->start();
    if (config_)
        setConfig(secret_);
}

void SandboxTest::stopServer()
{
    raw_.reset();
    if (server_)
        server_->stop();
}

std::unique_ptr<ProviderContainer> SandboxTest::makeContainer()
{
    auto container = std::make_unique<ProviderContainer>();
    auto config = std::make_unique<TestConfigService>();
    config_ = config.get();
    container->overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(std::move(config)));
    setConfig(secret_);
    auto source = std::make_unique<ManualNetworkStatusSource>(QList<ConnectivityResult>{ConnectivityResult::ethernet});
    adapters_ = source.get();
    container->overrideWith(connectivityInstanceProvider, std::unique_ptr<NetworkStatusSource>(std::move(source)));
    auto store = std::make_unique<MemoryHttpCacheStore>();
    cacheStore_ = store.get();
    container->overrideWith(httpCacheStoreProvider, std::unique_ptr<HttpCacheStore>(std::move(store)));
    if (setup_.schema)
        container->overrideWith(localDatabaseProvider,
                                std::make_unique<AppDatabase>(
                                    DatabaseOptions{dir_.filePath(QStringLiteral("client.sqlite")), setup_.schema}));
    container->read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::ethernet));
    if (setup_.connectivityService)
        container->read(connectivityServiceProvider);
    if (setup_.testOwnsSession) {
        ApiSession& session = container->read(apiSessionProvider);
        session.setCacheOwner(QStringLiteral("1"));
        session.setSignOutHandler([this]() -> QCoro::Task<void> {
            ++signOuts_;
            co_return;
        });
    }
    configure(*container);
    return container;
}

void SandboxTest::restartClient()
{
    container_.reset();
    container_ = makeContainer();
}

void SandboxTest::setConfig(const QString& secret)
{
    secret_ = secret;
    ConfigMap map = setup_.config;
    map.insert(ConfigService::kBaseUrl, server_ && server_->isRunning() ? QString::fromStdString(server_->baseUrl())
                                                                         : kClosedBaseUrl);
    map.insert(ConfigService::kClientId, kClientId);
    map.insert(ConfigService::kClientSecret, secret);
    config_->set(std::move(map));
}

void SandboxTest::setConnected(bool connected)
{
    const ConnectivityResult result = connected ? ConnectivityResult::ethernet : ConnectivityResult::none;
    container().read(connectivityStateProvider).set(ConnectivityState::data(result));
    adapters_->setAdapters({result});
}

int SandboxTest::replayQueue(const QString& entityType)
{
    auto select = [](Connection& c, const QString& type) {
        return queuedOperationsTable.select(c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == type)
                                                   .orderBy(queuedOperationsTable.col(&QueuedOperation::id).asc()));
    };
    const QList<QueuedOperation> operations = awaitTask(db().run(select, entityType));
    SyncHandlerMap& handlers = container().read(registeredSyncHandlersProvider);
    const auto handler = handlers.find(entityType);
    if (handler == handlers.end()) {
        ADD_FAILURE() << "no sync handler is registered for " << entityType.toStdString();
        return 0;
    }
    int done = 0;
    for (const QueuedOperation& op : operations) {
        if (op.status == QueuedOperation::kStatusCompleted)
            continue;
        // Claimed as the queue processor claims it: a later attempt knows this one was started.
        awaitTask(container().read(queuedOperationDaoProvider).claimOperation(op.id));
        if (awaitTask(handler->second->handle(op))) {
            awaitTask(container().read(queuedOperationDaoProvider).updateOperationStatus(op.id, QueuedOperation::kStatusCompleted));
            ++done;
        }
    }
    return done;
}

bool SandboxTest::handleQueued(const QueuedOperation& operation)
{
    ISyncHandler* handler = registeredHandler(operation.entityType);
    if (!handler) {
        ADD_FAILURE() << "no sync handler is registered for " << operation.entityType.toStdString();
        return false;
    }
    return awaitTask(handler->handle(operation));
}

ISyncHandler* SandboxTest::registeredHandler(const QString& entityType)
{
    SyncHandlerMap& handlers = container().read(registeredSyncHandlersProvider);
    const auto handler = handlers.find(entityType);
    return handler == handlers.end() ? nullptr : handler->second.get();
}

void SandboxTest::signIn(const QString& user, const QString& password)
{
    const ApiResponse answer = awaitTask(client().post(
        QStringLiteral("/oauth/token"),
        ApiBody::form({{QStringLiteral("grant_type"), QStringLiteral("password")},
                       {QStringLiteral("client_id"), kClientId},
                       {QStringLiteral("client_secret"), kSecret},
                       {QStringLiteral("username"), user},
                       {QStringLiteral("password"), password},
                       {QStringLiteral("scope"), QStringLiteral("*")}})));
    const QJsonObject tokens = answer.data.toObject();
    ASSERT_FALSE(tokens.value(QStringLiteral("access_token")).toString().isEmpty()) << "sign-in of " << user.toStdString();
    awaitTask(session().tokens().setToken(tokens.value(QStringLiteral("access_token")).toString()));
    awaitTask(session().tokens().setRefreshToken(tokens.value(QStringLiteral("refresh_token")).toString()));
}

ApiSession& SandboxTest::session() { return container().read(apiSessionProvider); }
ApiClient& SandboxTest::client() { return container().read(dioProvider); }
ConnectivityService& SandboxTest::connectivity() { return container().read(connectivityServiceProvider); }
AppDatabase& SandboxTest::db() { return container().read(localDatabaseProvider); }

sandbox::testing::SandboxClient& SandboxTest::rawClient()
{
    if (!raw_)
        raw_ = std::make_unique<sandbox::testing::SandboxClient>(server().baseUrl());
    return *raw_;
}

void SandboxTest::settleLocalWrites()
{
    runDueEvents();
    awaitTask(db().run([](Connection&) { return true; }));
    runDueEvents();
}

void SandboxTest::rawSignIn(const std::string& user, const std::string& password)
{
    ASSERT_EQ(rawClient().login(user, password).status, 200) << "sign-in of " << user;
}

std::string SandboxTest::dataDir() const { return dir_.filePath(QStringLiteral("sandbox")).toStdString(); }

std::optional<sandbox::RequestRecord> SandboxTest::lastRecord(const std::string& path) const
{
    std::optional<sandbox::RequestRecord> found;
    for (const auto& r : server_->stats().requests())
        if (r.path == path || r.path == "/desktopapi/api" + path)
            found = r;
    return found;
}

std::optional<QJsonObject> SandboxTest::serverRow(const std::string& sql, const sandbox::SqlArgs& args)
{
    return server_->database().row(sql, args);
}
