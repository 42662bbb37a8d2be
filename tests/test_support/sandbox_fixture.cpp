/*
 * Runs a real sandbox server and a client container side by side in the test process and keeps the
 * two joined through the configuration, which startServer() and makeContainer() rewrite with the
 * server's address. The server comes up before the container and goes down after it.
 * makeContainer() also points config_, adapters_ and cacheStore_ at objects the container owns, so
 * they are valid only as long as that container. The queue helpers run the registered sync
 * handlers against the local database, and a new data folder is filled from a seed copy shared
 * between test processes.
 */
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

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {
// The handlers the registry names, built once per container as the sync service builds them.
const Provider<SyncHandlerMap> registeredSyncHandlersProvider{
    QStringLiteral("registeredSyncHandlersForTests"), [](Ref& ref) {
        // The factories receive this container's ref, so a restarted client gets new handlers
        // bound to its own services.
        auto handlers = std::make_unique<SyncHandlerMap>();
        for (const auto& [entityType, factory] : ref.read(syncRegistryProvider).handlerFactories())
            handlers->emplace(entityType, factory(ref));
        return handlers;
    }};
// A queue processor over those handlers and the registry's events, never cancelled.
const Provider<QueueProcessor> queuePassProcessorProvider{
    QStringLiteral("queuePassProcessorForTests"), [](Ref& ref) {
        // Uses the same handler map as replayQueue() and handleQueued(), so any state a handler
        // keeps is shared between them.
        return std::make_unique<QueueProcessor>(ref, ref.read(registeredSyncHandlersProvider),
                                                ref.read(syncRegistryProvider).events, [] { return false; });
    }};
// Seeding a new data folder (every resource's tables and demo rows, and the
// rows its start-up work adds once) was most of a sandbox's start, and nearly every test starts one on a folder of its
// own, each in a process of its own. What a new folder gets is the same for
// one build of the test program within a few minutes (some demo rows are
// dated back from the time they are made), so the first test of a program in
// such a window seeds a copy beside the program and the others start from a
// copy of that. A folder that has its file already (a restart) is left as it is.
void seedSandboxFolder(const std::string& dataDir)
{
    namespace fs = std::filesystem;
    // Calls given this report trouble in it instead of throwing: the seed copy only saves time,
    // and a test can do without it.
    std::error_code error;
    const fs::path target = fs::path(dataDir) / sandbox::SandboxDatabase::kFileName;
    if (fs::exists(target, error))
        return;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (!program.exists())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const fs::path seeds = program.absoluteFilePath().toStdString() + ".sandbox-seeds";
    // The window is a fixed ten-minute slot of the clock: 14:37 gives "-143", and 14:40 starts
    // slot "-144" even if the last seed is a minute old. The program's modification time and size
    // set a rebuilt program apart. The key must stay free of dots, since the sweep below tells
    // finished copies from unfinished ones by that.
    const std::string key = now.toString(QStringLiteral("yyyyMMdd-HH")).toStdString() + std::to_string(now.time().minute() / 10)
                            + '-' + std::to_string(program.lastModified().toMSecsSinceEpoch()) + '-'
                            + std::to_string(program.size());
    const fs::path made = seeds / key;
    if (!fs::exists(made / sandbox::SandboxDatabase::kFileName, error)) {
        // Seeded in a folder of its own and renamed into place: tests that run
        // beside it and find no copy yet seed one each, and the first rename wins.
        fs::create_directories(seeds, error);
        // Drops finished copies of other slots and builds, which would otherwise pile up. A name
        // with a dot is a scratch folder that another process may still be filling, so it stays.
        for (const fs::directory_entry& old : fs::directory_iterator(seeds, error)) {
            std::error_code ignored;
            if (old.path().filename().string().find('.') == std::string::npos && old.path() != made)
                fs::remove_all(old.path(), ignored);
        }
        // The process id keeps tests that seed at the same time apart; the removal clears what an
        // earlier process with the same id may have left.
        const fs::path scratch = seeds / (key + ".seeding-" + std::to_string(::getpid()));
        fs::remove_all(scratch, error);
        try {
            // A whole start: the resources' start-up work adds rows of its own.
            sandbox::SandboxOptions options;
            options.dataDir = scratch.string();
            options.clientSecret = sandbox::testing::kRawSecret;
            // Stopped, and destroyed at the end of this block, before the rename, so the folder is
            // moved only once this server is done with it.
            sandbox::SandboxServer seeding(options);
            seeding.start();
            seeding.stop();
        } catch (const std::exception&) {
            fs::remove_all(scratch, error);
            return; // the server seeds the folder itself
        }
        // A rename onto a folder that already has files fails, so a process that comes second
        // drops its own copy and goes on with the winner's.
        fs::rename(scratch, made, error);
        if (error)
            fs::remove_all(scratch, error);
    }
    fs::create_directories(dataDir, error);
    // Only the database file is taken from the seed. The copy can also fail because a test in a
    // later slot has just swept the source away.
    if (!fs::copy_file(made / sandbox::SandboxDatabase::kFileName, target, error))
        fs::remove(target, error); // nothing half copied: the server seeds the folder itself
}
} // namespace

// Defined here rather than in the header, where SandboxClient is only declared: destroying raw_
// needs the complete type.
SandboxTest::SandboxTest() = default;
SandboxTest::~SandboxTest() = default;

// The order matters: the container's configuration takes the address of a running server, and the
// sign-in needs both. A failed folder check ends the set-up before anything is started in it.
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

// The client goes first, while its server can still answer. config_ dangles once the container is
// gone, which is harmless here because stopServer() does not use it.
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
    // The old server must stop before the new one opens the same data folder; the assignment below
    // destroys it only after the new one is constructed.
    stopServer();
    if (options.dataDir.empty())
        options.dataDir = dataDir();
    if (options.clientSecret.empty())
        options.clientSecret = kSecret.toStdString();
    // Has to run before the server is made. On a restart the file is there already, so the data of
    // the earlier run stays.
    seedSandboxFolder(options.dataDir);
    server_ = std::make_unique<sandbox::SandboxServer>(options);
    server_->start();
    // At set-up there is no container yet and config_ is null; makeContainer() then fills in the
    // address. On later starts this moves the client to the new address, with the secret last set.
    if (config_)
        setConfig(secret_);
}

// The raw client is bound to the old address, so it goes too, along with its token. The server
// object remains, and the configuration is not rewritten: the client keeps calling the stopped
// address until setConfig() runs.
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
    // Taken before the container gets ownership, and before setConfig(), which writes through it.
    // Passing secret_ keeps a secret the test has set across restartClient().
    config_ = config.get();
    container->overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(std::move(config)));
    setConfig(secret_);
    auto source = std::make_unique<ManualNetworkStatusSource>(QList<ConnectivityResult>{ConnectivityResult::ethernet});
    adapters_ = source.get();
    container->overrideWith(connectivityInstanceProvider, std::unique_ptr<NetworkStatusSource>(std::move(source)));
    // Each container starts with an empty HTTP cache, while the local database below reopens the
    // same file. After restartClient() only the database's content is still there.
    auto store = std::make_unique<MemoryHttpCacheStore>();
    cacheStore_ = store.get();
    container->overrideWith(httpCacheStoreProvider, std::unique_ptr<HttpCacheStore>(std::move(store)));
    if (setup_.schema)
        container->overrideWith(localDatabaseProvider,
                                std::make_unique<AppDatabase>(
                                    DatabaseOptions{dir_.filePath(QStringLiteral("client.sqlite")), setup_.schema}));
    // Published by hand so that the client counts as online even when no connectivity service runs
    // to work it out.
    container->read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::ethernet));
    // The result is not used: the read is there to bring the service up.
    if (setup_.connectivityService)
        container->read(connectivityServiceProvider);
    if (setup_.testOwnsSession) {
        ApiSession& session = container->read(apiSessionProvider);
        session.setCacheOwner(QStringLiteral("1"));
        // Only counts. The handler holds this fixture, which outlives the container, and signOuts_
        // keeps adding up across restartClient().
        session.setSignOutHandler([this]() -> QCoro::Task<void> {
            ++signOuts_;
            co_return;
        });
    }
    // Runs before the container is stored in container_, so an override must use its parameter and
    // not container(), db() or client().
    configure(*container);
    return container;
}

void SandboxTest::restartClient()
{
    // Destroyed first so that two containers never have the client's database open together.
    // References taken earlier from db(), client() or session() are invalid afterwards.
    container_.reset();
    container_ = makeContainer();
}

void SandboxTest::setConfig(const QString& secret)
{
    secret_ = secret;
    // The suite's own keys go in first, so the address, client id and secret set below win over
    // them.
    ConfigMap map = setup_.config;
    map.insert(ConfigService::kBaseUrl, server_ && server_->isRunning() ? QString::fromStdString(server_->baseUrl())
                                                                         : kClosedBaseUrl);
    map.insert(ConfigService::kClientId, kClientId);
    map.insert(ConfigService::kClientSecret, secret);
    config_->set(std::move(map));
}

void SandboxTest::setConnected(bool connected)
{
    // Both are needed: the published state reaches the client when no service runs, and the
    // adapters make a running service come to the same result.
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
    // A snapshot: operations that a handler queues during the loop wait for the next call. Every
    // status is read, and the loop leaves out only completed ones, so failed operations are tried
    // again.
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
        // An operation the handler turns down stays claimed and the loop moves on. With three
        // operations, one completed before and one turned down now, the result is 1.
        if (awaitTask(handler->second->handle(op))) {
            awaitTask(container().read(queuedOperationDaoProvider).updateOperationStatus(op.id, QueuedOperation::kStatusCompleted));
            ++done;
        }
    }
    return done;
}

// The processor is built once per container, so left() is read only after this pass has finished.
QueueProcessor::Left SandboxTest::runQueuePass()
{
    QueueProcessor& processor = container().read(queuePassProcessorProvider);
    awaitTask(processor.process());
    return processor.left();
}

bool SandboxTest::handleQueued(const QueuedOperation& operation)
{
    // Both a missing handler and a handler's refusal return false, but only the missing one marks
    // the test as failed.
    ISyncHandler* handler = registeredHandler(operation.entityType);
    if (!handler) {
        ADD_FAILURE() << "no sync handler is registered for " << operation.entityType.toStdString();
        return false;
    }
    return awaitTask(handler->handle(operation));
}

// The container owns the handler, so the pointer must not be kept across restartClient().
ISyncHandler* SandboxTest::registeredHandler(const QString& entityType)
{
    SyncHandlerMap& handlers = container().read(registeredSyncHandlersProvider);
    const auto handler = handlers.find(entityType);
    return handler == handlers.end() ? nullptr : handler->second.get();
}

// Sends kSecret whatever setConfig() was given, so the form stays valid while a test tries another
// secret in the configuration.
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
    // Ends this function only, before any token is replaced; the calling test carries on with the
    // session as it was.
    ASSERT_FALSE(tokens.value(QStringLiteral("access_token")).toString().isEmpty()) << "sign-in of " << user.toStdString();
    awaitTask(session().tokens().setToken(tokens.value(QStringLiteral("access_token")).toString()));
    awaitTask(session().tokens().setRefreshToken(tokens.value(QStringLiteral("refresh_token")).toString()));
}

// Looked up on each call, so these accessors follow the current container after a restart.
ApiSession& SandboxTest::session() { return container().read(apiSessionProvider); }
ApiClient& SandboxTest::client() { return container().read(dioProvider); }
ConnectivityService& SandboxTest::connectivity() { return container().read(connectivityServiceProvider); }
AppDatabase& SandboxTest::db() { return container().read(localDatabaseProvider); }

sandbox::testing::SandboxClient& SandboxTest::rawClient()
{
    // Made on first use, because the server's address is known only once it runs. A server must
    // have been started before.
    if (!raw_)
        raw_ = std::make_unique<sandbox::testing::SandboxClient>(server().baseUrl());
    return *raw_;
}

void SandboxTest::settleLocalWrites()
{
    // The first round lets watchers issue their queries; without it the statement below could run
    // ahead of them. The last round delivers the answers to those queries.
    runDueEvents();
    awaitTask(db().run([](Connection&) { return true; }));
    runDueEvents();
}

void SandboxTest::rawSignIn(const std::string& user, const std::string& password)
{
    ASSERT_EQ(rawClient().login(user, password).status, 200) << "sign-in of " << user;
}

// A subfolder, which keeps the server's files apart from the client's database in the same test
// folder.
std::string SandboxTest::dataDir() const { return dir_.filePath(QStringLiteral("sandbox")).toStdString(); }

std::optional<sandbox::RequestRecord> SandboxTest::lastRecord(const std::string& path) const
{
    // No early exit: each match replaces the one before, so the latest remains. "/sales" matches
    // both "/sales" and "/desktopapi/api/sales"; with no match the result is empty.
    std::optional<sandbox::RequestRecord> found;
    for (const auto& r : server_->stats().requests())
        if (r.path == path || r.path == "/desktopapi/api" + path)
            found = r;
    return found;
}

std::optional<QJsonObject> SandboxTest::serverRow(const std::string& sql, const sandbox::SqlArgs& args)
{
    // Asks the server's database directly, so a test can check what was stored without sending a
    // request.
    return server_->database().row(sql, args);
}
