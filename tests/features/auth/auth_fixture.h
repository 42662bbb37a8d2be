#pragma once

#include "test_support/logging.h"

#include "test_support/await_task.h"
#include "test_support/wait.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/app_settings_table.h"
#include "core/database/connection.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation.h"
#include "core/database/schema.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/services/api_session.h"
#include "core/services/config_service.h"
#include "core/services/connectivity_service.h"
#include "core/services/http_cache_store_provider.h"
#include "core/services/network_status_source.h"
#include "features/auth/providers/auth_sync_hooks.h"
#include "features/auth/service/secure_storage_service.h"
#include "features/users/database/users_table.h"
#include "sandbox_server/sandbox_server.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <exception>
#include <mutex>
#include <utility>
#include <ostream>

// For the messages of failed expectations.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace authtest {

using ::ensureLogging;

// Awaits in a nested loop; a failure is rethrown here.
template <class T>
T sync(QCoro::Task<T> task)
{
    return awaitTask(std::move(task));
}

using ::waitUntil;

// The tables the sign-in touches, and a minimal sales pair made as the sales
// feature makes it (a sale row and its lines tied by local_sell_id).
inline std::shared_ptr<Schema> schema()
{
    auto s = std::make_shared<Schema>(29);
    s->table(appSettingsTable).table(queuedOperationsTable).table(usersTable);
    s->onCreate(QStringLiteral("sales tables for tests"), [](Connection& c) {
        c.executeScript(QStringLiteral(
            "CREATE TABLE sells_table (local_id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_no TEXT, "
            "needs_sync INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE sell_lines_table (local_id INTEGER PRIMARY KEY AUTOINCREMENT, local_sell_id INTEGER, "
            "quantity REAL);"
            "CREATE TABLE products_table (local_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
            "CREATE TABLE variations (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
            "CREATE TABLE units_table (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
            "needs_sync INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE http_cache (key TEXT PRIMARY KEY, body TEXT, saved_at INTEGER);"));
    });
    return s;
}

class TestConfigService : public ConfigService
{
public:
    void set(ConfigMap map) { setState(std::move(map)); }
};

// A container with a database in a temporary folder, secrets in memory and a
// settable connectivity result; startSandbox() adds a real server.
class AuthTest : public ::testing::Test
{
public:
    static inline const QString kSecret = QStringLiteral("auth-test-secret-0123456789abcdefghijkl");

protected:
    void SetUp() override
    {
        ensureLogging();
        ASSERT_TRUE(dir_.isValid());
        auto backend = std::make_unique<MemorySecureStoreBackend>();
        secrets_ = backend.get();
        container_.overrideWith(secureStoreBackendProvider, std::unique_ptr<SecureStoreBackend>(std::move(backend)));
        container_.overrideWith(localDatabaseProvider,
                                std::make_unique<AppDatabase>(DatabaseOptions{dir_.filePath("db.sqlite"), schema()}));
        auto config = std::make_unique<TestConfigService>();
        config_ = config.get();
        container_.overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(std::move(config)));
        config_->set({{ConfigService::kBaseUrl, QStringLiteral("http://127.0.0.1:9")},
                      {ConfigService::kClientId, QStringLiteral("1")},
                      {ConfigService::kClientSecret, kSecret}});
        container_.overrideWith(connectivityInstanceProvider,
                                std::unique_ptr<NetworkStatusSource>(std::make_unique<ManualNetworkStatusSource>(
                                    QList<ConnectivityResult>{ConnectivityResult::ethernet})));
        container_.overrideWith(httpCacheStoreProvider,
                                std::unique_ptr<HttpCacheStore>(std::make_unique<MemoryHttpCacheStore>()));
        auto hooks = std::make_unique<AuthSyncHooks>();
        hooks->retryQueuedOperationsAfterLogin = [this] { ++retries_; };
        hooks->forceSync = [this] { return forceSync(); };
        container_.overrideWith(authSyncHooksProvider, std::move(hooks));
        setConnected(true);
    }

    void TearDown() override
    {
        if (server_)
            server_->stop();
    }

    virtual QCoro::Task<void> forceSync()
    {
        ++forcedSyncs_;
        co_return;
    }

    void startSandbox()
    {
        sandbox::SandboxOptions options;
        options.dataDir = dir_.filePath(QStringLiteral("sandbox")).toStdString();
        options.clientSecret = kSecret.toStdString();
        server_ = std::make_unique<sandbox::SandboxServer>(options);
        server_->start();
        config_->set({{ConfigService::kBaseUrl, QString::fromStdString(server_->baseUrl())},
                      {ConfigService::kClientId, QStringLiteral("1")},
                      {ConfigService::kClientSecret, kSecret}});
    }

    void setConnected(bool connected)
    {
        container_.read(connectivityStateProvider)
            .set(ConnectivityState::data(connected ? ConnectivityResult::ethernet : ConnectivityResult::none));
    }

    AppDatabase& db() { return container_.read(localDatabaseProvider); }
    AppSettingsDao& settings() { return container_.read(appSettingsDaoProvider); }
    SecureStorageService& storage() { return container_.read(secureStorageProvider); }
    std::optional<QString> setting(const QString& key) { return sync(settings().getValue(key)); }
    std::optional<QString> secret(const QString& key)
    {
        const auto it = secrets_->entries().constFind(key);
        return it == secrets_->entries().cend() ? std::nullopt : std::optional<QString>(*it);
    }
    qint64 count(const QString& sql)
    {
        return db().runBlocking([sql](Connection& c) { return c.scalar(sql)->toInt64(); });
    }
    void exec(const QString& sql)
    {
        db().runBlocking([sql](Connection& c) { c.execute(sql); });
    }

    QTemporaryDir dir_;
    std::unique_ptr<sandbox::SandboxServer> server_;
    ProviderContainer container_;
    TestConfigService* config_ = nullptr;
    MemorySecureStoreBackend* secrets_ = nullptr;
    int retries_ = 0;
    int forcedSyncs_ = 0;
};

} // namespace authtest
