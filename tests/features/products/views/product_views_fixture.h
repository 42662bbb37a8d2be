/*
 * Builds two gtest fixtures, one on top of the other, that run product widgets against a provider
 * container and a local database. The constructor chooses the schema and sign-in, configure()
 * replaces providers, and SetUp() stores units and locations before a test body runs. Widgets
 * opened by a test share that container and database, so rows have to be written before the widget
 * that should show them is opened. Both opening helpers block until their widget reports its data,
 * so a test can use the result at once.
 */
#pragma once

// The fixture of the product screens' tests: a local database filled from
// the sandbox server, the demo administrator's rights, two locations, and a
// catalogue repository whose connectivity the test sets (offline at first).

#include "core/database/core_dao_providers.h"
#include "core/database/queued_operation.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/views/product_add_dialog_desktop.h"
#include "features/schema/app_schema.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "features/products/views/product_list_screen_desktop.h"
#include "features/permissions_profile/profile_override.h"

class ProductFormDialogTest : public SandboxTest
{
protected:
    ProductFormDialogTest()
    {
        // Filled in the constructor, so both values are in place before gtest calls SetUp().
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }

    void configure(ProviderContainer& container) override
    {
        container.overrideWith(syncRegistryProvider, std::make_unique<SyncRegistry>());
        // The catalogue as the signed-in demo administrator sees it, offline.
        container.overrideWithBuild<ProductRepository>(productRepositoryProvider, [this](Ref& ref) {
            ProductRepositoryContext context;
            // The flag is read at each call, so a test can flip online_ after the repository has
            // been built.
            context.online = [this] { return online_; };
            // Captures the container's address and not the Ref, so a later lookup does not depend
            // on how long the builder's parameter lives.
            context.locations = [c = &ref.container()]() -> QCoro::Task<QList<BusinessLocation>> {
                co_return co_await c->read(businessLocationsProvider).future();
            };
            // The same business id 1 is written into the locations in SetUp() and the products in
            // addProducts(); change them together.
            context.businessId = []() -> std::optional<qint64> { return 1; };
            context.startSync = [] {};
            return std::make_unique<ProductRepository>(ref.read(productServiceProvider), ref.read(localDatabaseProvider),
                                                       gate_, context);
        });
        container.overrideWithBuild(unitRepositoryProvider, [](Ref& ref) {
            // Two of the callbacks are empty std::function objects, which throw
            // std::bad_function_call if invoked without a check.
            return std::make_unique<UnitRepository>(ref.watch(unitServiceProvider), ref.watch(unitDaoProvider),
                                                    ref.watch(queuedOperationDaoProvider), std::function<void()>(), std::function<bool()>(),
                                                    [] { return std::optional<entity_kit::SignedInUser>({1, 1}); });
        });
        // The business profile as the signed-in demo administrator has it,
        // without the sign-in chain behind the real provider.
        container.overrideWithBuild(businessDetailsProvider, [](Ref& ref) {
            return std::make_unique<BusinessDetailsNotifier>(ref.watch(businessDetailsRepositoryProvider));
        });
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                       co_return QJsonObject{{"roles", QJsonArray{"Admin"}}};
                                   }}));
        // The permission list is empty, so a right this profile grants has to come from the Admin
        // role.
        overrideUserAuthProfile(container, QJsonObject{{"roles", QJsonArray{"Admin"}}, {"permissions", QJsonArray{}}});
    }

    void SetUp() override
    {
        // The base runs first because the steps below need container() and db().
        SandboxTest::SetUp();
        // Blocks until the units are cached; open() later waits for the unit box to have entries.
        awaitTask(container().read(unitRepositoryProvider).syncAndCache());
        db().runBlocking([](Connection& c) {
            // OR REPLACE overwrites rows that already hold ids 1 and 2, so the names are known to
            // be "Location 1" and "Location 2".
            for (int id : {1, 2})
                c.execute(QStringLiteral("INSERT OR REPLACE INTO business_locations (id, business_id, name, is_active) "
                                         "VALUES (?, 1, ?, 1)"),
                          {id, QStringLiteral("Location %1").arg(id)});
        });
    }

    std::unique_ptr<ProductFormDialogDesktop> open(std::optional<Product> product = std::nullopt)
    {
        auto dialog = std::make_unique<ProductFormDialogDesktop>(container(), std::move(product));
        dialog->show();
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
        // After a timeout the test is marked failed, but the caller still gets the dialog.
        EXPECT_TRUE(waitUntil([&] { return dialog->unitBox()->count() > 0 && !dialog->locationBoxes().isEmpty(); }, 8000));
        return dialog;
    }

    ProductDownloadGate gate_;
    bool online_ = false;

    qint64 scalar(const QString& sql)
    {
        // Falls back to -1 when the query yields no value, which keeps that case apart from a
        // count of 0.
        return db().runBlocking([sql](Connection& c) { return c.scalar(sql).value_or(SqlValue(-1)).toInt64(); });
    }
};

class ProductListScreenTest : public ProductFormDialogTest
{
protected:
    void setPermissions(QJsonObject profile)
    {
        overrideUserAuthProfile(container(), profile);
    }
    void addProducts(int count)
    {
        db().runBlocking([count](Connection& c) {
            // Row 1 becomes server id 1001, "Green Tea 01", "GT-1", single; row 2 is 1002 and
            // variable. The two-digit padding makes name order equal number order up to 99. A
            // second call starts at 1001 again.
            for (int i = 1; i <= count; ++i)
                c.execute(QStringLiteral("INSERT INTO products_table (server_id, name, sku, type, enable_stock, business_id, "
                                         "is_inactive, not_for_selling, woocommerce_disable_sync, is_synced, needs_sync, "
                                         "is_deleted_locally, enable_serial_number) "
                                         "VALUES (?, ?, ?, ?, 1, 1, 0, 0, 0, 1, 0, 0, 0)"),
                          {1000 + i, QStringLiteral("Green Tea %1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("GT-%1").arg(i), i % 2 ? QStringLiteral("single") : QStringLiteral("variable")});
        });
    }
    std::unique_ptr<ProductListScreenDesktop> openList()
    {
        auto screen = std::make_unique<ProductListScreenDesktop>(container());
        screen->resize(1200, 700);
        screen->show();
        // Both conditions are needed: a screen that has loaded once may be loading again.
        EXPECT_TRUE(waitUntil([&] { return screen->hasLoaded() && !screen->isLoading(); }, 8000));
        return screen;
    }
};
