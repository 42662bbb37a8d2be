/*
 * Prepares both sides of a sale test, the local database and the sandbox server, and offers probes
 * to compare them afterwards. The constructor and configure choose schema, sign-in and sync steps;
 * SetUp then stores the customers and the product that the payload names by server id. Queueing an
 * offline sale looks those rows up again, so it needs SetUp to have run. A sale is followed by its
 * reference on the server and by its local id here. Counting writes relies on triggers in the
 * local database, which have to be installed before the counts are read.
 */
#pragma once

// A sandbox server with the application's schema here, the sale sync steps
// registered, and the sandbox's customers 1 and 2 and product 1 (variation 1)
// stored locally as the downloads leave them.

#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/sync/sync_registry.h"
#include "features/contacts/database/customers_table.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"
#include "features/schema/app_schema.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell/service/sell_service.h"
#include "features/sell/sync/sell_sync_handler.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

// The sandbox's customer 2 (and, when asked, the walk-in customer 1) and
// product 1 (variation 1, 40 in stock at location 1) as the downloads leave them.
inline void storeSandboxSaleRows(Connection& c, bool withWalkIn)
{
    // The server ids are fixed because the payload and the lookups by server_id name them; the
    // local ids are left to the database.
    for (const auto& [id, name, isDefault] : {std::tuple{1, "Walk-In Customer", true}, std::tuple{2, "Jamie Rivera", false}}) {
        if (id == 1 && !withWalkIn)
            continue;
        CustomersTableCompanion customer;
        customer.serverId = std::optional<qint64>(id);
        customer.name = QString::fromLatin1(name);
        customer.type = QStringLiteral("customer");
        customer.isDefault = isDefault;
        customer.isSynced = true;
        customersTable.insert(c, customer);
    }
    ProductsTableCompanion p;
    p.serverId = std::optional<qint64>(1);
    p.name = QStringLiteral("Espresso Beans 1kg");
    p.sku = QStringLiteral("MH0001");
    p.type = QStringLiteral("single");
    p.enableStock = true;
    p.businessId = qint64(1);
    p.isInactive = false;
    p.notForSelling = false;
    p.isSynced = true;
    p.needsSync = false;
    // The product goes in first because the variation and the stock row below both need the local
    // id this insert returns.
    const qint64 local = productsTable.insert(c, p);
    VariationsCompanion v;
    v.serverId = std::optional<qint64>(1);
    v.productLocalId = local;
    v.productServerId = std::optional<qint64>(1);
    v.name = QStringLiteral("DUMMY");
    // The same price as unit_price_inc_tax in the payload, so two packs come to 2 x 16.05 = 32.10.
    v.sellPriceIncTax = std::optional<double>(16.05);
    variationsTable.insert(c, v);
    VariationLocationDetailsTableCompanion s;
    s.productId = 1;
    s.productLocalId = local;
    s.productVariationId = qint64(1);
    s.variationServerId = std::optional<qint64>(1);
    s.locationId = qint64(1);
    s.qtyAvailable = 40.0;
    variationLocationDetailsTable.insert(c, s);
}

// A derived fixture that overrides configure has to call this class's version too, or the sale
// steps are missing from its container.
class SellSandboxTest : public SandboxTest
{
protected:
    SellSandboxTest()
    {
        // Set in the constructor, which GoogleTest runs before SetUp, so both settings are in
        // place when the base class sets up.
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }

    void configure(ProviderContainer& container) override
    {
        // The new registry holds just what registerSellSyncSteps adds and replaces the provider's
        // usual one. The container takes ownership of it.
        auto registry = std::make_unique<SyncRegistry>();
        registerSellSyncSteps(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }

    // The sandbox's customer 2 and product 1 (variation 1) as the downloads leave them here.
    void SetUp() override
    {
        // The base set-up has to come first, as the next line already uses db().
        SandboxTest::SetUp();
        db().runBlocking([](Connection& c) { storeSandboxSaleRows(c, true); });
    }

    SellService& service() { return container().read(sellServiceProvider); }

    // A paid sale of two packs to customer 2, as the point of sale sends it.
    static QJsonObject payload(const QString& reference)
    {
        // The amounts have to agree: 2 x 16.0500 gives the final total of 32.1000, and the single
        // cash payment covers it in full. The reference travels as terminal_invoice_no, the column
        // serverSales counts by.
        return QJsonObject{{"location_id", 1}, {"contact_id", 2}, {"status", "final"}, {"final_total", "32.1000"},
                           {"terminal_invoice_no", reference},
                           {"products", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 2},
                                                               {"unit_price", "15.0000"}, {"unit_price_inc_tax", "16.0500"}}}},
                           {"payments", QJsonArray{QJsonObject{{"amount", "32.1000"}, {"method", "cash"}}}}};
    }

    // The sale saved and queued as the point of sale leaves it when it is
    // offline: an "OFFLINE-" row with its line and a pending "createSell"
    // carrying the payload. Its local id.
    qint64 queueOfflineSale(const QString& reference)
    {
        const QString text = QString::fromUtf8(QJsonDocument(payload(reference)).toJson(QJsonDocument::Compact));
        return db().runBlocking([reference, text](Connection& c) {
            // Both lookups are dereferenced directly, so customer 2 and product 1 must already be
            // stored.
            const qint64 customer = c.scalar(QStringLiteral("SELECT local_id FROM customers_table WHERE server_id = 2"))->toInt64();
            const qint64 product = c.scalar(QStringLiteral("SELECT local_id FROM products_table WHERE server_id = 1"))->toInt64();
            // No server id is set, so localServerId finds nothing for this sale until a sync has
            // stored one.
            SellsTableCompanion sale;
            sale.contactLocalId = customer;
            sale.contactServerId = std::optional<qint64>(2);
            sale.locationId = 1;
            // The same reference as in the payload, which ties this row to the server's sale.
            sale.invoiceNo = std::optional<QString>(reference);
            sale.transactionDate = QDateTime::currentDateTime();
            sale.status = QStringLiteral("final");
            sale.type = std::optional<QString>(QStringLiteral("sell"));
            sale.paymentStatus = std::optional<QString>(QStringLiteral("paid"));
            sale.finalTotal = 32.1;
            SellLinesTableCompanion line;
            line.productLocalId = product;
            line.productServerId = std::optional<qint64>(1);
            line.variationServerId = 1;
            line.quantity = 2.0;
            // The line names no sale of its own, because the sale's local id exists only once the
            // DAO has inserted it.
            const qint64 localId = SellDao::insertSellWithLinesIn(c, sale, {line});
            // The queue entry points to the sale by local id, the only id it has before the server
            // answers.
            queuedOperationsTable.insert(c, QueuedOperationsTableCompanion::insert(QStringLiteral("createSell"), QStringLiteral("Sell"),
                                                                                 localId, std::optional<QString>(text)));
            return localId;
        });
    }

    // Counts, from here on, every row written to the sales, their lines and
    // their payments (read with writesTo).
    void countSaleWrites()
    {
        db().runBlocking([](Connection& c) {
            // IF NOT EXISTS here and on the triggers allows a second call in the same test.
            c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS test_sale_writes (tbl TEXT, op TEXT)"));
            // Three tables times three operations give nine triggers, such as
            // test_sells_table_INSERT. SQLite triggers fire per row, so one UPDATE that touches
            // three sales adds three records.
            for (const char* table : {"sells_table", "sell_lines_table", "sell_payment_lines_table"})
                for (const char* op : {"INSERT", "UPDATE", "DELETE"})
                    c.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS test_%1_%2 AFTER %2 ON %1 BEGIN "
                                             "INSERT INTO test_sale_writes VALUES ('%1', '%2'); END")
                                  .arg(QLatin1String(table), QLatin1String(op)));
            // Drops what an earlier call counted, so the count restarts at zero while the triggers
            // stay.
            c.execute(QStringLiteral("DELETE FROM test_sale_writes"));
        });
    }
    // Needs countSaleWrites to have run, as the table it reads is created there. A given op must
    // be spelled as the triggers store it, for example UPDATE in capitals.
    qint64 writesTo(const QString& table, const QString& op = QString())
    {
        return db().runBlocking([table, op](Connection& c) {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM test_sale_writes WHERE tbl = ? AND (? = '' OR op = ?)"),
                            {table, op, op})
                ->toInt64();
        });
    }

    // Sales deleted on the server do not count. COUNT(*) gives a row even when nothing matches, so
    // the result can be dereferenced.
    long long serverSales(const QString& reference)
    {
        return serverRow("SELECT COUNT(*) AS n FROM transactions WHERE terminal_invoice_no = ? AND deleted_at IS NULL",
                         {reference.toStdString()})
            ->value("n")
            .toInteger();
    }

    // Gives the id only when the row is also marked as synced with nothing left to send: a row
    // that has a server id but needs_sync = 1 gives nullopt.
    std::optional<qint64> localServerId(qint64 localId)
    {
        return db().runBlocking([localId](Connection& c) -> std::optional<qint64> {
            const auto v = c.scalar(QStringLiteral("SELECT server_id FROM sells_table WHERE local_id = ? AND is_synced = 1 "
                                                   "AND needs_sync = 0"),
                                    {localId});
            if (!v || v->isNull())
                return std::nullopt;
            return v->toInt64();
        });
    }
};
