/*
 * Prepares the surroundings in which benchmark programs run: a provider container with replaced
 * services, and a headless application. The two container functions put the configuration, network
 * status, read cache and local database in place before anything here is read from the container.
 * The offline one then adds the user's rights, while the online one posts a password grant and
 * hands the returned token to the session. run() constructs the application first, so that every
 * benchmark finds a QApplication, and destroys it last.
 */
#include "bench_support/offline_bench.h"

#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/connectivity/network_status_source.h"
#include "core/database/database_providers.h"
#include "core/http/http_cache_store.h"
#include "core/http/api_client.h"
#include "core/http/api_session.h"
#include "core/http/http_cache_store_provider.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/session/user_rights.h"
#include "features/permissions_profile/providers/profile_user_rights.h"
#include "features/schema/app_schema.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace offline_bench {

namespace {

// Makes the inherited setState callable from outside, so a whole configuration map can be put in
// place in one step.
class BenchConfig : public ConfigService
{
public:
    void set(ConfigMap map) { setState(std::move(map)); }
};

} // namespace

void prepareContainer(ProviderContainer& container, const QString& databasePath)
{
    auto config = std::make_unique<BenchConfig>();
    config->set({{ConfigService::kBaseUrl, QStringLiteral("http://127.0.0.1:9")},
                 {ConfigService::kClientId, QStringLiteral("1")},
                 {ConfigService::kClientSecret, QStringLiteral("bench-secret-0123456789abcdefghijkl")}});
    // The map is set before this move, while the pointer still has the derived type that offers
    // set(). After it, config is null.
    container.overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(std::move(config)));
    container.overrideWith(connectivityInstanceProvider,
                           std::unique_ptr<NetworkStatusSource>(std::make_unique<ManualNetworkStatusSource>(
                               QList<ConnectivityResult>{ConnectivityResult::none})));
    container.overrideWith(httpCacheStoreProvider, std::unique_ptr<HttpCacheStore>(std::make_unique<MemoryHttpCacheStore>()));
    container.overrideWith(localDatabaseProvider, app_schema::createDatabase(databasePath));
    // What the start-up fills from the permission profile: the user's rights,
    // which every catalogue list and guarded screen reads.
    container.overrideWith(userRightsProvider, std::make_unique<UserRights>(profileUserRights()));
}

void signInToSandbox(ProviderContainer& container, const QString& url, const QString& secret, const QString& databasePath)
{
    auto config = std::make_unique<BenchConfig>();
    config->set({{ConfigService::kBaseUrl, url}, {ConfigService::kClientId, QStringLiteral("1")},
                 {ConfigService::kClientSecret, secret}});
    container.overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(std::move(config)));
    container.overrideWith(connectivityInstanceProvider,
                           std::unique_ptr<NetworkStatusSource>(std::make_unique<ManualNetworkStatusSource>(
                               QList<ConnectivityResult>{ConnectivityResult::ethernet})));
    container.overrideWith(httpCacheStoreProvider, std::unique_ptr<HttpCacheStore>(std::make_unique<MemoryHttpCacheStore>()));
    container.overrideWith(localDatabaseProvider, app_schema::createDatabase(databasePath));
    // Set by hand before the request, so that the connectivity state already reads online when the
    // post goes out.
    container.read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::ethernet));
    // This wait() goes through orAbort, so a task that throws ends the program here, before the
    // token is read.
    const ApiResponse tokens = wait(container.read(dioProvider).post(
        QStringLiteral("/oauth/token"),
        ApiBody::form({{QStringLiteral("grant_type"), QStringLiteral("password")},
                       {QStringLiteral("client_id"), QStringLiteral("1")},
                       {QStringLiteral("client_secret"), secret},
                       {QStringLiteral("username"), QStringLiteral("admin")},
                       {QStringLiteral("password"), QStringLiteral("admin-demo")},
                       {QStringLiteral("scope"), QStringLiteral("*")}})));
    wait(container.read(apiSessionProvider).tokens().setToken(tokens.data.toObject().value(QStringLiteral("access_token")).toString()));
}

// Members are constructed in the order declared, app before logs, and the constructor body runs
// after both, which is why it can use the folder's path.
struct HeadlessProgram::Parts {
    // The comma expression runs prepare() before QApplication is constructed and still passes argc
    // itself, not a copy. QApplication keeps that reference, so the caller's argc must outlive
    // this object.
    Parts(int& argc, char** argv) : app((prepare(), argc), argv)
    {
        QStandardPaths::setTestModeEnabled(true);
        LoggingService::init(logs.path());
    }
    // Static, because it runs before any member exists. A platform already chosen in the
    // environment is kept.
    static void prepare()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app;
    QTemporaryDir logs;
};

HeadlessProgram::HeadlessProgram(int& argc, char** argv) : parts_(std::make_unique<Parts>(argc, argv)) {}
// Defined here, where Parts is a complete type, as the unique_ptr needs when it deletes it.
HeadlessProgram::~HeadlessProgram() = default;

int run(int argc, char** argv)
{
    // Declared first so that it is destroyed last: fixtures made with untilExit are deleted by the
    // application's post routines, after the benchmarks have shut down.
    HeadlessProgram program(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace offline_bench
