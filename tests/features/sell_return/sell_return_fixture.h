/*
 * Prepares a client that can make returns and lets a test compare both ends of one. The
 * constructor and configure() choose the schema, the sign-in and the sync handlers before the base
 * set-up runs, and SetUp() then stores the local rows and goes online. A test usually loads the
 * sale, passes it to the repository with a body from request(), and then looks at the result. One
 * group of helpers queries the server's tables, the other reads the returns and waiting operations
 * in the local database.
 */
#pragma once

// A signed-in client against the sandbox with the sale the returns are made
// against already known here: the sandbox's customer 2 and the products of
// its sale 1 (product 1 / variation 1 and product 3 / variation 5).

#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/sync/sync_registry.h"
#include "features/contacts/database/customers_table.h"
#include "features/products/database/products_table.h"
#include "features/schema/app_schema.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell/service/sell_service.h"
#include "features/sell_return/providers/sell_return_providers.h"
#include "features/sell_return/repositories/sell_return_repository.h"
#include "features/sell_return/sync/sell_return_sync_handler.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>

class SellReturnSandboxTest : public SandboxTest
{
protected:
    // These choices belong in the constructor, because the test framework runs it before SetUp(),
    // where the base class does its work.
    SellReturnSandboxTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }

    void configure(ProviderContainer& container) override
    {
        // The handler is registered before the move, since afterwards the container owns the
        // registry and this pointer is empty.
        auto registry = std::make_unique<SyncRegistry>();
        registerSellReturnSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }

    void SetUp() override
    {
        // The base set-up comes first, because the rows below are written through db().
        SandboxTest::SetUp();
        db().runBlocking([](Connection& c) {
            CustomersTableCompanion customer;
            customer.serverId = std::optional<qint64>(2);
            customer.name = QStringLiteral("Jamie Rivera");
            customer.type = QStringLiteral("customer");
            // Customer and products are marked as synced, so they look like rows received from the
            // server and not like local changes waiting to be sent.
            customer.isSynced = true;
            customersTable.insert(c, customer);
            // The ids also form the SKUs, MH0001 and MH0003.
            for (const auto& [id, name] : {std::pair{1, "Espresso Beans 1kg"}, std::pair{3, "Paper Cups"}}) {
                ProductsTableCompanion p;
                p.serverId = std::optional<qint64>(id);
                p.name = QString::fromLatin1(name);
                p.sku = QStringLiteral("MH000") + QString::number(id);
                p.type = QStringLiteral("single");
                p.businessId = qint64(1);
                p.enableStock = true;
                p.isInactive = false;
                p.notForSelling = false;
                p.isSynced = true;
                p.needsSync = false;
                productsTable.insert(c, p);
            }
        });
        setConnected(true);
    }

    SellReturnRepository& repository() { return container().read(sellReturnRepositoryProvider); }
    SellDetailsModel sale(qint64 id = 1) { return awaitTask(container().read(sellServiceProvider).getSellDetails(id)); }

    // The return screen's request: the quantities of sale 1's two lines.
    static QJsonObject request(double first, double second, std::optional<double> discount = {},
                               const QString& type = QStringLiteral("fixed"))
    {
        // A discount that is not given is sent as null, not as 0. Both lines are always listed, so
        // request(1, 0) returns one unit of the first line and still names the second with
        // quantity 0.
        return QJsonObject{{"transactionId", 1},
                           {"transactionDate", QJsonValue()},
                           {"invoiceNo", QJsonValue()},
                           {"discountAmount", discount ? QJsonValue(*discount) : QJsonValue()},
                           {"discountType", type},
                           {"products", QJsonArray{QJsonObject{{"sellLineId", 1}, {"quantity", first}, {"unitPriceIncTax", QJsonValue()}},
                                                   QJsonObject{{"sellLineId", 2}, {"quantity", second}, {"unitPriceIncTax", QJsonValue()}}}}};
    }

    long long serverCount(const std::string& sql, const sandbox::SqlArgs& args = {})
    {
        // The query must name its count column `n` and yield a row, as a plain COUNT(*) does even
        // when nothing matches.
        return serverRow(sql, args)->value("n").toInteger();
    }
    long long serverReturns() { return serverCount("SELECT COUNT(*) AS n FROM transactions WHERE type = 'sell_return'"); }
    double serverStock(int variation = 1)
    {
        // Looks at location 1 only, so the variation asked for must have a stock row there.
        return serverRow("SELECT qty_available FROM variation_location_details WHERE variation_id = ? AND location_id = 1",
                         {static_cast<long long>(variation)})
            ->value("qty_available")
            .toDouble();
    }

    QList<SellDbEntity> localReturns()
    {
        return db().runBlocking([](Connection& c) {
            // Returns share the table with ordinary sales and are told apart by their type.
            return sellsTable.select(c, Query(sellsTable.col(&SellDbEntity::type) == QStringLiteral("sell_return")));
        });
    }
    QList<QueuedOperation> queued()
    {
        return db().runBlocking([](Connection& c) {
            // Other kinds of queued work are left out, so a test can count its own returns.
            return queuedOperationsTable.select(
                c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == QStringLiteral("SellReturn")));
        });
    }
};
