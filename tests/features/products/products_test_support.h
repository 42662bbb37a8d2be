/*
 * Test rows are built by small functions that fill table companions, and the two fixtures put them
 * into a database opened on one shared schema. CatalogueDatabaseTest works on the client database
 * alone through blocking calls. CatalogueSandboxTest adds a server and takes its repository from
 * the provider container, with callbacks that read the fixture's own members. A test steers the
 * repository by changing those members, and calls rebuild() when a callback itself has been
 * replaced.
 */
#pragma once

#include "test_support/await_task.h"

#include "test_support/logging.h"

// Shared by the catalogue tests: logging into a throw-away folder, a database
// with the application schema in a temporary folder, a repository over it
// with a context the test controls, and a sandbox server on a loopback port.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/logging/logging_service.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/sync/product_sync_handler.h"
#include "core/sync/sync_registry.h"
#include "core/database/app_settings_table.h"
#include "core/database/queued_operation.h"
#include "core/database/schema.h"
#include "features/products/database/pending_stock.h"
#include "features/products/database/product_locations_table.h"
#include "features/products/database/product_search_index.h"
#include "features/products/database/products_fts_table.h"
#include "features/products/database/variations_fts_table.h"
#include "features/brands/database/brands_table.h"
#include "features/categories/database/categories_table.h"
#include "features/tax_rates/database/tax_rates_table.h"
#include "features/units/database/units_table.h"
#include "features/warranties/database/warranties_table.h"
#include "sandbox_server/routes/products.h"
#include "sandbox_server/sandbox_database.h"
#include "test_support/sandbox_fixture.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace producttest {

using ::ensureLogging;

using ::await;

// Turns the outcome of a task into text, so a test can compare failures as strings. A task that
// succeeds gives "<no failure>", which shows up in the assertion output instead of an empty
// string. An exception of a type not listed here goes on to the test.
template <class T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        // AppException is matched before std::exception because handlers are tried in order, and
        // its text comes from message() rather than what().
        await(std::move(task));
    } catch (const AppException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no failure>");
}

// Sets the id and name and leaves the other fields at their defaults; id 2 gives "Location 2".
inline BusinessLocation location(int id)
{
    BusinessLocation l;
    l.id = id;
    l.name = QStringLiteral("Location %1").arg(id);
    return l;
}

// The catalogue's part of the application schema (tables, indexes, upgrade
// steps and open hooks as the schema list declares them), with the queue,
// settings and master-data tables beside it.
inline std::shared_ptr<const Schema> catalogueSchema()
{
    // The lambda runs once, at the first call, and later databases in the same process share the
    // result. It is handed out as const, so a test cannot alter the schema for the tests after it.
    static const std::shared_ptr<const Schema> schema = [] {
        auto s = std::make_shared<Schema>(29);
        s->table(productsTable).table(variationsTable).table(variationLocationDetailsTable);
        s->table(queuedOperationsTable).table(productsFts).table(variationsFts).table(appSettingsTable);
        s->table(productLocationsTable);
        s->table(unitsTable).table(categoriesTable).table(brandsTable).table(warrantiesTable).table(taxRatesTable);
        s->index(QStringLiteral("product_name_idx"), QStringLiteral("CREATE INDEX product_name_idx ON products_table (name)"));
        s->index(QStringLiteral("product_sku_idx"), QStringLiteral("CREATE INDEX product_sku_idx ON products_table (sku)"));
        s->index(QStringLiteral("variation_sub_sku_idx"), QStringLiteral("CREATE INDEX variation_sub_sku_idx ON variations (sub_sku)"));
        s->index(QStringLiteral("variation_product_local_idx"),
                 QStringLiteral("CREATE INDEX variation_product_local_idx ON variations (product_local_id)"));
        // Column steps carry the schema number at which the column was added; the last one, 29,
        // equals the number given to Schema above. A further step needs that number raised with
        // it.
        s->addColumnStep(25, variationLocationDetailsTable, QStringLiteral("variation_local_id"));
        s->addColumnStep(29, productsTable, QStringLiteral("sub_unit_ids"));
        // An open hook meets files that already have the index, hence IF NOT EXISTS; the plain
        // CREATE INDEX texts above would fail on a second run.
        s->onOpenSql(QStringLiteral("CREATE INDEX IF NOT EXISTS vld_product_location_idx ON "
                                    "variation_location_details_table (product_local_id, location_id, qty_available)"));
        s->onOpen(QStringLiteral("pending stock moves"), [](Connection& c) {
            for (const QString& sql : pending_stock::tableStatements())
                c.executeScript(sql);
        });
        s->onOpen(QStringLiteral("product search index"), &ensureProductSearchIndex);
        s->onOpen(QStringLiteral("variations.product_variation_name"), &ensureVariationColumns);
        return s;
    }();
    return schema;
}

// The caller owns the database. Two calls with the same path give two separate objects over one
// file.
inline std::unique_ptr<AppDatabase> openCatalogueDatabase(const QString& path)
{
    return std::make_unique<AppDatabase>(DatabaseOptions{path, catalogueSchema()});
}

// A product row as the download stores it.
inline ProductsTableCompanion productRow(const QString& name, std::optional<QString> sku, qint64 serverId,
                                         bool enableStock = true, const QString& type = QStringLiteral("single"))
{
    // The synced flags at the end describe a row with no local change waiting to be sent. A test
    // for unsent changes has to set isSynced and needsSync itself.
    ProductsTableCompanion c;
    c.serverId = std::optional<qint64>(serverId);
    c.name = name;
    c.sku = sku;
    c.type = type;
    c.enableStock = enableStock;
    c.businessId = qint64(1);
    c.isInactive = false;
    c.notForSelling = false;
    c.isSynced = true;
    c.needsSync = false;
    return c;
}

// Without a serverId the row stands for a variation that exists on this device only. The group
// ends up in productVariationId, and the selling price is fixed at 10.0 so that tests can rely on
// it.
inline VariationsCompanion variationRow(qint64 productLocalId, const QString& name, std::optional<QString> subSku,
                                        std::optional<qint64> serverId, std::optional<qint64> group = std::nullopt)
{
    VariationsCompanion v;
    v.serverId = serverId;
    v.productLocalId = productLocalId;
    v.name = name;
    v.subSku = subSku;
    v.productVariationId = group;
    v.sellPriceIncTax = std::optional<double>(10.0);
    return v;
}

// Stock is tied to its product by the local id, while productId and productVariationId stay 0. The
// variation can be named by server id, local id or both, which lets a test cover each way of
// matching. createdAt is the current time and differs between runs.
inline VariationLocationDetailsTableCompanion stockRow(qint64 productLocalId, std::optional<qint64> variationServerId,
                                                       std::optional<qint64> variationLocalId, qint64 locationId,
                                                       double qty, std::optional<qint64> serverId = std::nullopt)
{
    VariationLocationDetailsTableCompanion s;
    s.serverId = serverId;
    s.productId = qint64(0);
    s.productLocalId = productLocalId;
    s.productVariationId = qint64(0);
    s.variationServerId = variationServerId;
    s.variationLocalId = variationLocalId;
    s.locationId = locationId;
    s.qtyAvailable = qty;
    s.createdAt = QDateTime::currentDateTime();
    return s;
}

// A database with the application schema in a temporary folder.
class CatalogueDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Logging is set up before the database is opened, so that opening can already log.
        ensureLogging();
        ASSERT_TRUE(dir_.isValid());
        db_ = openCatalogueDatabase(dir_.filePath(QStringLiteral("client.sqlite")));
    }
    // Closes the database while its temporary folder still exists; dir_ is removed later, when the
    // fixture is destroyed.
    void TearDown() override { db_.reset(); }

    ProductDao& dao() { return db_->dao<ProductDao>(); }
    VariationDao& variations() { return db_->dao<VariationDao>(); }

    // Blocks until the insert has run. The result serves as the productLocalId for variationRow()
    // and stockRow().
    qint64 insertProduct(const ProductsTableCompanion& c)
    {
        return db_->runBlocking([c](Connection& conn) { return productsTable.insert(conn, c); });
    }
    qint64 insertVariation(const VariationsCompanion& v)
    {
        return db_->runBlocking([v](Connection& conn) { return variationsTable.insert(conn, v); });
    }
    qint64 insertStock(const VariationLocationDetailsTableCompanion& s)
    {
        return db_->runBlocking([s](Connection& conn) { return variationLocationDetailsTable.insert(conn, s); });
    }
    void exec(const QString& sql, const SqlArgs& args = {})
    {
        db_->runBlocking([sql, args](Connection& c) { c.execute(sql, args); });
    }
    // Gives -1 when the query yields no value, which keeps a missing row apart from a count of 0.
    qint64 scalar(const QString& sql, const SqlArgs& args = {})
    {
        return db_->runBlocking(
            [sql, args](Connection& c) { return c.scalar(sql, args).value_or(SqlValue(-1)).toInt64(); });
    }

    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> db_;
};

// The shared sandbox fixture signed in as the demo admin, the application
// schema's catalogue tables in its database, and a repository whose context
// the test sets.
class CatalogueSandboxTest : public SandboxTest
{
protected:
    // The setup is filled in here because the base class's SetUp() uses it, and a constructor runs
    // before SetUp().
    CatalogueSandboxTest()
    {
        setup_.schema = catalogueSchema();
        setup_.signIn = true;
    }

    void SetUp() override
    {
        // The base SetUp() comes first; the context is filled afterwards, so nothing may read the
        // repository provider before this method has ended.
        SandboxTest::SetUp();
        context_.online = [] { return true; };
        // A copy: GCC 12 moves from a member named in co_return.
        context_.locations = [this]() -> QCoro::Task<QList<BusinessLocation>> {
            const QList<BusinessLocation> copy = locations_;
            co_return copy;
        };
        context_.businessId = []() -> std::optional<qint64> { return 1; };
        // No sync is started. The count lets a test check that the repository asked for one.
        context_.startSync = [this]() { ++syncRequests_; };
        // The settings are read from the members at each call, so a test can change them without
        // rebuild().
        context_.posSettings = [this]() { return posSettings_; };
        context_.weighingScaleSetting = [this]() { return scaleSettings_; };
    }

    // The products' sync registration as the start-up makes it, over a
    // repository with the test's context, so that replays go through the
    // registered handler.
    void configure(ProviderContainer& container) override
    {
        // The registry is filled before it is moved into the container, which owns it from then
        // on.
        auto registry = std::make_unique<SyncRegistry>();
        registerProductSyncSteps(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        // The build function reads context_ when it runs, not when it is registered. After
        // rebuild() it runs again and picks up what the test has changed.
        container.overrideWithBuild<ProductRepository>(productRepositoryProvider, [this](Ref& ref) {
            return std::make_unique<ProductRepository>(ref.read(productServiceProvider), ref.read(localDatabaseProvider),
                                                       gate_, context_);
        });
    }

    ProductService& service() { return container().read(productServiceProvider); }
    ProductRepository& repository() { return container().read(productRepositoryProvider); }
    // A repository built again with the current context (e.g. after going offline).
    void rebuild() { container().invalidate(productRepositoryProvider); }
    // Asks the client's database; serverScalar() asks the sandbox server's, so a test can compare
    // both sides.
    qint64 scalar(const QString& sql, const SqlArgs& args = {})
    {
        return db().runBlocking(
            [sql, args](Connection& c) { return c.scalar(sql, args).value_or(SqlValue(-1)).toInt64(); });
    }
    // Takes the first entry of the row, so the query should select a single column. The number
    // passes through double, which is exact for whole numbers up to 2^53. No row gives -1.
    qint64 serverScalar(const std::string& sql)
    {
        const auto row = server_->database().row(sql);
        return row ? qint64(row->begin().value().toDouble()) : -1;
    }

    // One gate for the whole test: a repository made by rebuild() is given the same member as the
    // one before it.
    ProductDownloadGate gate_;
    ProductRepositoryContext context_;
    QList<BusinessLocation> locations_{location(1), location(2)};
    // Both settings start as nullopt, meaning that none are stored, until a test assigns them.
    std::optional<QJsonObject> posSettings_;
    std::optional<QJsonObject> scaleSettings_;
    int syncRequests_ = 0;
};

} // namespace producttest
