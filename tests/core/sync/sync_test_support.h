/*
 * Gives each test a provider container whose database, network status source and sync registry are
 * replaced in SetUp(), so code that resolves them through the container meets the test's own. A
 * test registers behaviours with addHandler(), fills the table with queue() and checks it through
 * row() and allRows(). The database helpers return only once their work is done, while pump() and
 * sleepFor() give pending timers and coroutines time to run.
 */
#pragma once

#include "test_support/await_task.h"
#include "test_support/wait.h"

// Shared fixture of the sync engine tests: a real queue table in a temporary
// database file, connectivity set by hand, a stored access token, and a sync
// registry of the test's own.

#include "core/database/app_database.h"
#include "core/database/app_settings_table.h"
#include "core/database/schema.h"
#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/http/api_session.h"
#include "core/connectivity/connectivity_service.h"
#include "core/sync/sync_registry.h"
#include "core/database/core_dao_providers.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>

inline void ensureSyncTestLogging()
{
    // One log folder serves the whole process. The static pointer keeps it until exit, because
    // QTemporaryDir deletes its folder when destroyed and later tests still log there.
    static std::once_flag once;
    static std::unique_ptr<QTemporaryDir> dir;
    std::call_once(once, [] {
        dir = std::make_unique<QTemporaryDir>();
        LoggingService::init(dir->path());
    });
}

inline void pump(int ms)
{
    // Runs for at least `ms`, longer if an event handler is slow; pump(0) handles no events at
    // all.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline QCoro::Task<void> sleepFor(int ms)
{
    // The timer lives in the coroutine's frame and so survives the suspension; an event loop must
    // be running for it to fire.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}


// A handler whose behaviour the test gives; it counts its calls.
class FakeHandler : public ISyncHandler
{
public:
    using Behaviour = std::function<QCoro::Task<bool>(const QueuedOperation&)>;
    // `seen` is not owned and must outlive the handler; null records nothing.
    explicit FakeHandler(Behaviour behaviour, QList<qint64>* seen = nullptr)
        : behaviour_(std::move(behaviour)), seen_(seen)
    {
    }
    QCoro::Task<bool> handle(const QueuedOperation& op) override
    {
        // Noted before the behaviour runs, so an operation that fails or is still suspended is
        // listed too.
        if (seen_)
            seen_->append(op.id);
        co_return co_await behaviour_(op);
    }

private:
    Behaviour behaviour_;
    QList<qint64>* seen_;
};

inline FakeHandler::Behaviour succeed()
{
    // Captures nothing. A behaviour with captures keeps them in its closure, not in the coroutine
    // frame, so the handler holding it must live until the task ends.
    return [](const QueuedOperation&) -> QCoro::Task<bool> { co_return true; };
}

class SyncFixture : public ::testing::Test
{
protected:
    // The tables the sync engine touches, and a customers table with the
    // deletion flags of the local-first features.
    static std::shared_ptr<const Schema> testSchema()
    {
        auto schema = std::make_shared<Schema>(1);
        schema->table(appSettingsTable).table(queuedOperationsTable);
        schema->onCreate(QStringLiteral("customers"), [](Connection& c) {
            c.executeScript(QStringLiteral("CREATE TABLE customers_table (local_id INTEGER PRIMARY KEY, name TEXT, "
                                           "is_deleted_locally INTEGER NOT NULL DEFAULT 0, is_synced INTEGER NOT NULL "
                                           "DEFAULT 0);"));
        });
        return schema;
    }

    void SetUp() override
    {
        ensureSyncTestLogging();
        ASSERT_TRUE(dir_.isValid());
        DatabaseOptions options;
        options.path = dir_.filePath(QStringLiteral("sync.sqlite"));
        options.schema = testSchema();
        container_.overrideWith(localDatabaseProvider, std::make_unique<AppDatabase>(options));
        auto source = std::make_unique<ManualNetworkStatusSource>(QList<ConnectivityResult>{ConnectivityResult::wifi});
        // Taken before the move, which hands the source to the container; adapters_ only borrows
        // it.
        adapters_ = source.get();
        container_.overrideWith(connectivityInstanceProvider, std::unique_ptr<NetworkStatusSource>(std::move(source)));
        setConnectivity(ConnectivityResult::wifi);
        // The container builds its registry from registry_ when the factory runs, so add handlers
        // before the code under test first reads the provider.
        container_.overrideWithBuild<SyncRegistry>(syncRegistryProvider,
                                                   [this](Ref&) { return std::make_unique<SyncRegistry>(registry_); });
        QCoro::waitFor(container_.read(apiSessionProvider).tokens().setToken(QStringLiteral("token")));
    }

    void setConnectivity(ConnectivityResult result)
    {
        // Writes the state itself; the source behind adapters_ is not touched.
        container_.read(connectivityStateProvider).set(ConnectivityState::data(result));
    }

    QueuedOperationDao& dao() { return container_.read(queuedOperationDaoProvider); }
    AppSettingsDao& settings() { return container_.read(appSettingsDaoProvider); }
    AppDatabase& db() { return container_.read(localDatabaseProvider); }

    qint64 queue(const QString& entity, qint64 localId = 1, const QString& op = QStringLiteral("create"))
    {
        // The payload is always an empty JSON object. Repeated calls share local id 1 unless the
        // test passes another.
        return QCoro::waitFor(
            dao().addOperation(QueuedOperationsTableCompanion::insert(op, entity, localId, std::optional<QString>(QStringLiteral("{}")))));
    }

    QueuedOperation row(qint64 id)
    {
        // The result is dereferenced, so `id` must name a row that still exists; use allRows()
        // where it may be gone.
        return *db().runBlocking([id](Connection& c) {
            return queuedOperationsTable.selectOne(c, queuedOperationsTable.col(&QueuedOperation::id) == id);
        });
    }

    QList<QueuedOperation> allRows()
    {
        return db().runBlocking([](Connection& c) { return queuedOperationsTable.select(c); });
    }

    void setStatus(qint64 id, const QString& status, std::optional<QString> reason = {})
    {
        QCoro::waitFor(dao().updateOperationStatus(id, status, reason));
    }

    // Handlers are made from factories, so the test keeps raw behaviours here.
    void addHandler(const QString& entity, FakeHandler::Behaviour behaviour, QList<qint64>* seen = nullptr)
    {
        registry_.addHandler(entity, [behaviour, seen](Ref&) { return std::make_unique<FakeHandler>(behaviour, seen); });
    }

    // Declared first and so destroyed last: the container lets go of the database file before its
    // folder is removed.
    QTemporaryDir dir_;
    ProviderContainer container_;
    ManualNetworkStatusSource* adapters_ = nullptr;
    SyncRegistry registry_;
};
