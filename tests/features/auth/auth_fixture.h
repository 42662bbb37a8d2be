#pragma once

#include "core/database/app_settings_dao.h"
#include "core/database/app_settings_table.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/schema.h"
#include "core/session/auth_sync_hooks.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/auth/service/secure_storage_service.h"
#include "features/users/database/users_table.h"
#include "test_support/sandbox_fixture.h"
#include "core/database/core_dao_providers.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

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

// The tables the sign-in touches, a few business tables in the manner of
// the features' own, and their part of the reset as a feature declares it
// (the application's reset itself is pinned with the schema's tests).
inline std::shared_ptr<Schema> schema()
{
    auto s = std::make_shared<Schema>(29);
    s->table(appSettingsTable).table(queuedOperationsTable).table(usersTable);
    s->onCreate(QStringLiteral("business tables for tests"), [](Connection& c) {
        c.executeScript(QStringLiteral(
            "CREATE TABLE products_table (local_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
            "CREATE TABLE variations (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
            "CREATE TABLE units_table (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
            "needs_sync INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE http_cache (key TEXT PRIMARY KEY, body TEXT, saved_at INTEGER);"));
    });
    s->dataReset()
        .clearTable(ResetPhase::BeforeSales, 40, QStringLiteral("variations"))
        .clearTable(ResetPhase::BeforeSales, 50, QStringLiteral("products_table"))
        .clearTable(ResetPhase::AfterSales, 50, QStringLiteral("units_table"), QStringLiteral("\"needs_sync\" = 0"))
        .clearTable(ResetPhase::AfterSales, 60, QStringLiteral("a_table_this_file_lacks"))
        .clearTable(ResetPhase::AfterUsers, 30, queuedOperationsTable.name());
    return s;
}

// A database in the test folder, secrets in memory and a settable
// connectivity result; startSandbox() adds a real server (until then the
// configuration names a closed port).
class AuthTest : public SandboxTest
{
protected:
    AuthTest()
    {
        setup_.serverAtSetUp = false;
        setup_.schema = schema();
    }

    void configure(ProviderContainer& container) override
    {
        auto backend = std::make_unique<MemorySecureStoreBackend>();
        secrets_ = backend.get();
        container.overrideWith(secureStoreBackendProvider, std::unique_ptr<SecureStoreBackend>(std::move(backend)));
        auto hooks = std::make_unique<AuthSyncHooks>();
        hooks->retryQueuedOperationsAfterLogin = [this] { ++retries_; };
        hooks->forceSync = [this] { return forceSync(); };
        container.overrideWith(authSyncHooksProvider, std::move(hooks));
        provideSignInGateway(container);
    }

    virtual QCoro::Task<void> forceSync()
    {
        ++forcedSyncs_;
        co_return;
    }

    void startSandbox() { startServer(); }

    AppSettingsDao& settings() { return container().read(appSettingsDaoProvider); }
    SecureStorageService& storage() { return container().read(secureStorageProvider); }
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

    MemorySecureStoreBackend* secrets_ = nullptr;
    int retries_ = 0;
    int forcedSyncs_ = 0;
};

} // namespace authtest
