/*
 * Wires a cash register repository for user 1 to the container's own service and DAOs, and reads
 * back both ends of its work. The constructor picks schema and sign-in, configure() replaces two
 * providers, and repo() reads the replaced repository. Some helpers query the local tables, others
 * the sandbox's database or its request records, so a test can compare what was stored, queued and
 * sent.
 */
#pragma once
// A sandbox server, a local database and the register layers for user 1
// (the demo administrator), with the connection switched by online_.

#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/sync/sync_registry.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "features/cash_register/sync/cash_register_sync_handler.h"
#include "features/schema/app_schema.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/sandbox_fixture.h"
#include "core/database/core_dao_providers.h"

#include <QJsonDocument>

class RegisterSandboxTest : public SandboxTest
{
protected:
    RegisterSandboxTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }

    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerCashRegisterSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        // The key 1 has to match the one in repo(), or the tests would read a repository without
        // this context. The builder and isOnline both capture the fixture, which therefore has to
        // outlive them.
        container.overrideWithBuild(cashRegisterRepositoryProvider(1), [this](Ref& ref) {
            CashRegisterRepositoryContext context;
            // Asks online_ at the moment of each call, so a test can flip it halfway without
            // building the container again.
            context.isOnline = [this] { return online_; };
            context.userNames = []() -> QCoro::Task<QHash<qint64, QString>> {
                co_return QHash<qint64, QString>{{1, QStringLiteral("Mx Alex Morgan")}};
            };
            context.signedInFullName = QStringLiteral("Mx Alex Morgan");
            return std::make_unique<CashRegisterRepository>(
                ref.watch(cashRegisterServiceProvider), ref.watch(cashRegisterDaoProvider),
                ref.watch(cashRegisterDetailsDaoProvider), ref.watch(queuedOperationDaoProvider),
                ref.watch(appSettingsDaoProvider), qint64(1), std::move(context));
        });
    }

    CashRegisterRepository& repo() { return container().read(cashRegisterRepositoryProvider(1)); }

    std::optional<CashRegisterDbEntity> row(qint64 localId)
    {
        return db().runBlocking([localId](Connection& c) {
            return cashRegistersTable.selectOne(c, Query(cashRegistersTable.col(&CashRegisterDbEntity::localId) == localId));
        });
    }
    // Looked up by the register's local id, not by the id the server gives it.
    std::optional<CashRegisterDetailEntity> totals(qint64 localId)
    {
        return db().runBlocking([localId](Connection& c) {
            return cashRegisterDetailsTable.selectOne(
                c, Query(cashRegisterDetailsTable.col(&CashRegisterDetailEntity::cashRegisterLocalId) == localId));
        });
    }
    // Sorted by ascending id, so a test can compare positions in the list.
    QList<QueuedOperation> queued()
    {
        return db().runBlocking([](Connection& c) {
            return queuedOperationsTable.select(c, Query().orderBy(queuedOperationsTable.col(&QueuedOperation::id).asc()));
        });
    }
    qint64 registerRows()
    {
        return db().runBlocking([](Connection& c) { return cashRegistersTable.count(c); });
    }
    std::optional<QString> setting(const QString& key)
    {
        return awaitTask(container().read(appSettingsDaoProvider).getValue(key));
    }
    // The sandbox's register of that id.
    std::optional<QJsonObject> serverRegister(qint64 id)
    {
        return serverRow("SELECT * FROM cash_registers WHERE id = ?", {static_cast<long long>(id)});
    }
    long long serverRegisterCount()
    {
        // COUNT without GROUP BY gives one row even for an empty table, so the optional is read
        // without a check.
        return serverRow("SELECT COUNT(*) AS n FROM cash_registers")->value(QStringLiteral("n")).toInteger();
    }
    QJsonObject lastBody(const std::string& path)
    {
        const auto record = lastRecord(path);
        // No request to that path and a body that is no JSON object both come out as an empty
        // object.
        return record ? QJsonDocument::fromJson(QByteArray::fromStdString(record->body)).object() : QJsonObject();
    }

    bool online_ = true;
};
