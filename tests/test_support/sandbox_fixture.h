#pragma once
// The one fixture for every suite that needs a server: a sandbox server on a
// free loopback port with its data in the test's temporary folder, a provider
// container whose configuration points the API client at it, a connectivity
// source and an HTTP cache the test controls, and (when the suite names a
// schema) a local database in the same folder.
//
//   class MyTest : public SandboxTest
//   {
//   protected:
//       MyTest()
//       {
//           setup_.schema = mySchema();
//           setup_.signIn = true;
//       }
//   };
//
// A suite adds overrides of its own in configure(), which runs for every
// container the fixture makes (also after restartClient()).

#include "test_support/await_task.h"
#include "test_support/logging.h"
#include "test_support/sandbox_test_secret.h"
#include "test_support/wait.h"

#include "core/database/app_database.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation.h"
#include "core/providers/provider_container.h"
#include "core/http/api_client.h"
#include "core/http/api_session.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "core/connectivity/network_status_source.h"
#include "core/sync/queue_processor.h"
#include "sandbox_server/sandbox_database.h"
#include "sandbox_server/sandbox_options.h"
#include "sandbox_server/sandbox_server.h"
#include "sandbox_server/server_stats.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class ISyncHandler;

namespace sandbox::testing {
// test_support/sandbox_client.h, for the suites that call rawClient().
class SandboxClient;
} // namespace sandbox::testing

// A configuration set by the test instead of read from a file.
class TestConfigService : public ConfigService
{
public:
    void set(ConfigMap map) { setState(std::move(map)); }
};

// What a suite changes about the fixture; set in the suite's constructor.
struct SandboxSetup
{
    // false: the configuration names a closed port until startServer().
    bool serverAtSetUp = true;
    // The demo administrator's tokens in the client's session at set-up.
    bool signIn = false;
    // The connectivity service runs (it follows the adapters of setConnected()).
    bool connectivityService = false;
    // The test stands in for the sign-in feature: the session's cache belongs to
    // user "1" and sign-outs are counted in signOuts_.
    bool testOwnsSession = false;
    // A local database with this schema, in "client.sqlite" of the test folder.
    std::shared_ptr<const Schema> schema;
    // Further configuration keys beside the server address, client id and secret.
    ConfigMap config;
};

class SandboxTest : public ::testing::Test
{
public:
    static inline const QString kSecret = QString::fromLatin1(sandbox::testing::kRawSecret);
    static inline const QString kClientId = QString::fromLatin1(sandbox::testing::kRawClientId);
    // Where the configuration points while no server runs: nothing listens there.
    static inline const QString kClosedBaseUrl = QStringLiteral("http://127.0.0.1:9");

protected:
    SandboxTest();
    ~SandboxTest() override;

    void SetUp() override;
    void TearDown() override;

    // The server's options: its data folder in the test folder, the client id
    // and the secret. Suites override it to change lifetimes, TLS, ...
    virtual sandbox::SandboxOptions serverOptions() const;
    // Further overrides of every container the fixture makes.
    virtual void configure(ProviderContainer& container) {}

    // Starts (or restarts) the server with serverOptions() or the given
    // options (data folder, id and secret filled in when left empty); the
    // configuration follows it.
    void startServer();
    void startServer(sandbox::SandboxOptions options);
    void stopServer();

    // A fresh container over the same files, as after a restart of the program.
    std::unique_ptr<ProviderContainer> makeContainer();
    void restartClient();

    // The configuration: the running server (or the closed port) with this secret.
    void setConfig(const QString& secret = kSecret);
    // The published connectivity and the adapters the connectivity service sees.
    void setConnected(bool connected);
    // Hands every open queued operation of the entity type, oldest first, to
    // the sync handler registered for it (as the queue processor does) and
    // marks the handled ones completed. Returns how many were handled.
    int replayQueue(const QString& entityType);
    // One pass of the queue processor over every open operation, through the
    // registered handlers, as the sync service runs one: what it left waiting.
    QueueProcessor::Left runQueuePass();
    // One operation to its registered handler, nothing marked: what the handler answered.
    bool handleQueued(const QueuedOperation& operation);
    // The sync handler registered for the entity type (built once per container), or null.
    ISyncHandler* registeredHandler(const QString& entityType);

    // The password grant through the client; the tokens go to its session.
    void signIn(const QString& user = QStringLiteral("admin"), const QString& password = QStringLiteral("admin-demo"));

    sandbox::SandboxServer& server() { return *server_; }
    ProviderContainer& container() { return *container_; }
    ApiSession& session();
    ApiClient& client();
    ConnectivityService& connectivity();
    AppDatabase& db();
    // After a local write made behind the screens' backs: lets its change
    // announcement reach the watchers and answers whatever query a watcher
    // issued on it (statements run in order, so one issued after them comes
    // back after theirs). A screen that reloads on the change has done so by then.
    void settleLocalWrites();
    // A client below the desktop client's pipeline, for tests of the server itself.
    sandbox::testing::SandboxClient& rawClient();
    // The password grant through rawClient(); its token goes with its later calls.
    void rawSignIn(const std::string& user = "admin", const std::string& password = "admin-demo");

    std::string dataDir() const;
    // The last request the server saw for a path (full or API-relative).
    std::optional<sandbox::RequestRecord> lastRecord(const std::string& path) const;
    // A row of the server's own database.
    std::optional<QJsonObject> serverRow(const std::string& sql, const sandbox::SqlArgs& args = {});

    SandboxSetup setup_;
    QTemporaryDir dir_;
    std::unique_ptr<sandbox::SandboxServer> server_;
    std::unique_ptr<ProviderContainer> container_;
    TestConfigService* config_ = nullptr;
    ManualNetworkStatusSource* adapters_ = nullptr;
    MemoryHttpCacheStore* cacheStore_ = nullptr;
    int signOuts_ = 0;

private:
    QString secret_ = kSecret;
    std::unique_ptr<sandbox::testing::SandboxClient> raw_;
};
