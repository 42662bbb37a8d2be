/*
 * Drives the selling screen in tests: key events go into its search field, on a clock the tests
 * control. configure() replaces providers so that sign-in, permissions and dialogs answer from
 * fixed values or from fixture members. SetUp() fills the database and gives the cart a customer,
 * openScreen() fetches the first product page and shows the screen, and only then can scan() and
 * typeSlowly() type into it. TearDown() drops the screen and waits for running loads before the
 * base class closes down.
 */
#include "pos_screen_fixture.h"

#include "core/database/connection.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_registry.h"
#include "features/brands/providers/brand_providers.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/categories/providers/category_providers.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/units/providers/unit_providers.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/contacts/database/customers_table.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/product_search_box.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"
#include "features/products/providers/product_list_provider.h"
#include "features/schema/app_schema.h"
#include "test_support/walk_in_customer.h"

#include <QLineEdit>
#include <QTest>

namespace {
// Two ids are in play: `id` is stored as the server id, while the returned value is the local row
// id from the insert. addVariation() needs both. The row is marked as already synced, like a
// downloaded product.
qint64 addProduct(Connection& c, qint64 id, const QString& name, const QString& sku, const QString& type, bool stock)
{
    ProductsTableCompanion p;
    p.serverId = std::optional<qint64>(id);
    p.name = name;
    p.sku = std::optional<QString>(sku);
    p.type = type;
    p.enableStock = stock;
    p.businessId = qint64(1);
    p.isInactive = false;
    p.notForSelling = false;
    p.isSynced = true;
    p.needsSync = false;
    return productsTable.insert(c, p);
}

// Writes the variation together with its stock at location 1, so a stock row exists even for a
// quantity of 0. `local` must be what addProduct() returned for the same product. The product id
// doubles as the variation group's id, so the variations of one product share a group.
void addVariation(Connection& c, qint64 productId, qint64 local, qint64 id, const QString& name, const QString& subSku,
                  double price, double stock, double purchase = 0)
{
    VariationsCompanion v;
    v.serverId = std::optional<qint64>(id);
    v.productLocalId = local;
    v.productServerId = std::optional<qint64>(productId);
    v.productVariationId = std::optional<qint64>(productId);
    v.name = name;
    v.subSku = std::optional<QString>(subSku);
    v.sellPriceIncTax = std::optional<double>(price);
    v.defaultSellPrice = std::optional<double>(price);
    // Without a cost the purchase price stays unset instead of being stored as 0: the cola has
    // 1.5, the shirts none.
    if (purchase > 0)
        v.defaultPurchasePrice = std::optional<double>(purchase);
    variationsTable.insert(c, v);
    VariationLocationDetailsTableCompanion s;
    s.productId = productId;
    s.productLocalId = local;
    s.productVariationId = productId;
    s.variationServerId = std::optional<qint64>(id);
    s.locationId = qint64(1);
    s.qtyAvailable = stock;
    variationLocationDetailsTable.insert(c, s);
}
} // namespace

// GoogleTest runs the constructor before SetUp(), so the schema and the sign-in flag are in place
// when SandboxTest::SetUp() starts.
PosScreenTest::PosScreenTest()
{
    setup_.schema = app_schema::schema();
    setup_.signIn = true;
}

void PosScreenTest::configure(ProviderContainer& container)
{
    User cashier;
    cashier.id = 1;
    cashier.firstName = QStringLiteral("Ana");
    cashier.lastName = QStringLiteral("Costa");
    container.overrideWith(authProvider, std::make_unique<AuthNotifier>(nullptr, nullptr, AuthState::authenticated(cashier)));
    // The start-up fills the permission profile's source: here one without restrictions.
    container.overrideWith(userAuthProfileSourceProvider,
                           std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                               [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject(); }}));
    // No replays here: a registry without handlers.
    container.overrideWith(syncRegistryProvider, std::make_unique<SyncRegistry>());
    // The repository keeps its usual context except for two answers: it counts as offline, and the
    // scale settings are fixed here instead of being looked up.
    container.overrideWithBuild(productRepositoryProvider, [](Ref& ref) {
        ProductRepositoryContext context = productRepositoryContext(ref);
        context.online = [] { return false; };
        // Labels "20" + 5-digit SKU + 5-digit quantity (3 decimals) + check digit.
        context.weighingScaleSetting = [] {
            // In the label 201234502345 the five digits after the prefix 20 are 12345, the SKU
            // that SetUp() gives the cheese.
            return std::optional<QJsonObject>(QJsonObject{{QStringLiteral("label_prefix"), QStringLiteral("20")},
                                                          {QStringLiteral("product_sku_length"), 4},
                                                          {QStringLiteral("qty_length"), 1},
                                                          {QStringLiteral("qty_length_decimal"), 2}});
        };
        return std::make_unique<ProductRepository>(ref.watch(productServiceProvider), ref.watch(localDatabaseProvider),
                                                   ref.read(productDownloadGateProvider), context);
    });
    container.overrideWith(posPermissionsProvider,
                           std::make_unique<ValueNotifier<PosPermissions>>(PosPermissions(true, {}, QJsonObject())));
    container.overrideWithBuild(posScreenHooksProvider, [this](Ref&) {
        // What other features register, answered as if each dialog were
        // closed at once; the suites that test a dialog put the real ones in.
        auto hooks = std::make_unique<PosScreenHooks>();
        hooks->paymentDialog = [](PosScreenDesktop&, double) -> QCoro::Task<std::optional<QList<QJsonObject>>> {
            co_return std::nullopt;
        };
        hooks->calculator = [](PosScreenDesktop&) -> QCoro::Task<void> { co_return; };
        hooks->addExpense = [](PosScreenDesktop&, int) -> QCoro::Task<PosScreenHooks::ExpenseSaved> {
            co_return PosScreenHooks::ExpenseSaved::no;
        };
        hooks->registerDetails = [](PosScreenDesktop&) -> QCoro::Task<void> { co_return; };
        hooks->closeRegister = [](PosScreenDesktop&) -> QCoro::Task<void> { co_return; };
        hooks->suspendedSales = [](PosScreenDesktop&, int) -> QCoro::Task<std::optional<PosScreenHooks::SuspendedChoice>> {
            co_return std::nullopt;
        };
        hooks->suspendReference = [](PosScreenDesktop&) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        hooks->heldOrders = [](PosScreenDesktop&) -> QCoro::Task<void> { co_return; };
        hooks->draftList = [](PosScreenDesktop&, bool) {};
        hooks->recentTransactions = [](PosScreenDesktop&) {};
        hooks->shippingDetails = [](PosScreenDesktop&) -> QCoro::Task<void> { co_return; };
        hooks->additionalOptions = [](PosScreenDesktop&) -> QCoro::Task<void> { co_return; };
        hooks->addCustomer = [](PosScreenDesktop&, QString) -> QCoro::Task<std::optional<Contact>> { co_return std::nullopt; };
        hooks->receipt = [](PosScreenDesktop&, SellDetailsModel) -> QCoro::Task<void> { co_return; };
        hooks->printerSettings = [](PosScreenDesktop&) {};
        // The member is read at the moment of the call, so a test can change its answer while the
        // screen is open. It starts as true: a test that leaves it alone agrees to each question.
        hooks->confirm = [this](PosScreenDesktop&, const QString&, const QString&, const QString&, const QString&) {
            return confirmAnswer_;
        };
        hooks->holdLabel = [this](PosScreenDesktop&) { return holdAnswer_; };
        hooks->directPrint.enabled = [this](ProviderContainer&) { return directPrint_; };
        hooks->directPrint.set = [this](ProviderContainer&, bool on) -> QCoro::Task<void> {
            // The flag changes before the callbacks run, so a watcher that asks `enabled` gets the
            // new value. Nothing here suspends and a QCoro::Task starts at once, so both are done
            // when the call returns. Setting the same value again still calls the watchers.
            directPrint_ = on;
            // Entries are not taken off the list. A QPointer turns null when its object is
            // destroyed, and such an entry is passed over.
            for (const auto& [context, changed] : directPrintWatchers_)
                if (context)
                    changed();
            co_return;
        };
        hooks->directPrint.watch = [this](ProviderContainer&, QObject* context, std::function<void()> changed) {
            directPrintWatchers_.append({QPointer<QObject>(context), std::move(changed)});
        };
        return hooks;
    });
}

void PosScreenTest::SetUp()
{
    SandboxTest::SetUp();
    db().runBlocking([](Connection& c) {
        storeWalkInCustomer(c);
        for (int id : {1, 2}) {
            BusinessLocationsTableCompanion shop;
            shop.id = id;
            shop.businessId = std::optional<int>(1);
            shop.name = std::optional<QString>(id == 1 ? QStringLiteral("Main Street Shop") : QStringLiteral("Harbour Kiosk"));
            shop.printReceiptOnInvoice = false;
            shop.isActive = true;
            businessLocationsTable.insert(c, shop);
        }
        const qint64 cola = addProduct(c, 101, QStringLiteral("Cola 330ml"), QStringLiteral("COLA330"), QStringLiteral("single"), true);
        addVariation(c, 101, cola, 1010, QStringLiteral("DUMMY"), QStringLiteral("COLA330"), 2.5, 40, 1.5);
        const qint64 shirt = addProduct(c, 102, QStringLiteral("T-Shirt"), QStringLiteral("TSH"), QStringLiteral("variable"), true);
        addVariation(c, 102, shirt, 1021, QStringLiteral("Red"), QStringLiteral("TSH-RED"), 12, 3);
        addVariation(c, 102, shirt, 1022, QStringLiteral("Blue"), QStringLiteral("TSH-BLU"), 12, 0);
        // Stock is not tracked for this product, so its quantity of 0 does not stand for sold out,
        // unlike the blue shirt's.
        const qint64 cheese = addProduct(c, 103, QStringLiteral("Cheese"), QStringLiteral("12345"), QStringLiteral("single"), false);
        addVariation(c, 103, cheese, 1030, QStringLiteral("DUMMY"), QStringLiteral("12345"), 20, 0);
        // A name longer than any card is wide.
        const qint64 oil = addProduct(c, 104, QStringLiteral("Extra Virgin Olive Oil First Press 750ml Glass Bottle"),
                                      QStringLiteral("OLV750"), QStringLiteral("single"), true);
        addVariation(c, 104, oil, 1040, QStringLiteral("DUMMY"), QStringLiteral("OLV750"), 9.9, 12, 6);
    });
    container().read(selectedLocationIdProvider).set(1);
    awaitTask(container().read(cartProvider).initializeDefaultCustomer());
    // The lookup may end without a customer. The cart then gets one by hand, so tests start with a
    // customer set; one that was found is left alone.
    if (!container().read(cartProvider).state().customer) {
        Contact walkIn;
        walkIn.id = 1;
        walkIn.name = QStringLiteral("Walk-In Customer");
        walkIn.type = QStringLiteral("customer");
        walkIn.isDefault = true;
        container().read(cartProvider).setCustomer(walkIn);
    }
}

// The screen goes first so that it starts no further loads during the waits below. The container
// and the database are still needed there, so the base class's teardown comes last.
void PosScreenTest::TearDown()
{
    screen_.reset();
    // What the screen started loading must finish before the database goes.
    ProviderContainer& c = container();
    // A provider that was not used counts as settled. exists() is asked before read() so that the
    // check does not itself create the provider and start a load.
    auto settled = [&c](const auto& provider) {
        return !c.exists(provider) || !c.read(provider).state().isLoading();
    };
    // A load still running after 10 seconds is reported as a failure, but EXPECT, unlike ASSERT,
    // lets the rest of the teardown run.
    EXPECT_TRUE(waitUntil([&] {
        const PaginatedProductsState& pages = c.read(paginatedProductsProvider).state();
        return !pages.isLoadingInitial && !pages.isLoadingMore && settled(businessDetailsProvider)
               && settled(customerGroupListProvider) && settled(brandListProvider) && settled(productCategoryListProvider)
               && settled(unitsProvider) && settled(businessLocationsProvider) && settled(userAuthProfileProvider)
               && (!c.exists(unsyncedSellsProvider) || !c.read(unsyncedSellsProvider).state().isLoading)
               && (!c.exists(heldOrdersProvider) || c.read(heldOrdersProvider).loaded());
    }, 10000));
    // Answers of the server still on their way are taken in before the client goes.
    int seen = -1;
    // Ten polls in a row must find the request count unchanged. `seen` starts at -1, which no
    // count equals, so the first poll only records: for counts 5, 5, 7, 7 `quiet` goes 0, 1, 0, 1.
    // After 5 seconds the teardown goes on regardless.
    int quiet = 0;
    waitUntil([&] {
        const int now = server().stats().totalRequests();
        quiet = now == seen ? quiet + 1 : 0;
        seen = now;
        return quiet >= 10;
    }, 5000);
    QCoreApplication::processEvents();
    SandboxTest::TearDown();
}

// The first page is fetched before the screen is built, so products meant for it must be added
// earlier. A second call builds the new screen before destroying the old one, and references from
// earlier calls are then dead.
PosScreenDesktop& PosScreenTest::openScreen(QSize size)
{
    ProductFilter filter;
    filter.locationId = 1;
    filter.searchTerm = QString();
    awaitTask(container().read(paginatedProductsProvider).fetchInitial(filter));
    screen_ = std::make_unique<PosScreenDesktop>(container(), 0);
    screen_->resize(size);
    screen_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(screen_.get()));
    // The function returns the member's current value, so time stands still for the box until
    // typeSlowly() moves it.
    screen_->searchBox()->setClock([this] { return fakeNowUs_; });
    screen_->activateWindow();
    screen_->searchField()->setFocus();
    // The screen's own first focus request lands later: on a slow machine it
    // would take the focus from a field the test has moved to.
    EXPECT_TRUE(waitUntil([&] { return !screen_->isSettling() && screen_->searchField()->hasFocus(); }));
    return *screen_;
}

bool PosScreenTest::searchHoldsFocus(const PosScreenDesktop& screen)
{
    return !screen.isSettling() && screen.window()->focusWidget() == screen.searchField();
}

// The fake clock is not moved, so the characters share one instant however slow the machine is.
// toLatin1() turns characters outside Latin-1 into 0, so codes must keep to that range. Only the
// keys are sent here: callers wait for the cart themselves.
void PosScreenTest::scan(const QString& code, bool enter)
{
    QLineEdit* field = screen_->searchField();
    for (const QChar ch : code)
        QTest::keyClick(field, ch.toLatin1());
    if (enter)
        QTest::keyClick(field, Qt::Key_Return);
}

void PosScreenTest::typeSlowly(const QString& text, int gapMs)
{
    QLineEdit* field = screen_->searchField();
    for (const QChar ch : text) {
        // The clock counts microseconds, hence the factor 1000. It moves before the key, so the
        // first character also lies `gapMs` after what came before: with a gap of 200 and the
        // clock at 1,000,000 the keys fall at 1,200,000, 1,400,000 and so on. No real time passes.
        fakeNowUs_ += qint64(gapMs) * 1000;
        QTest::keyClick(field, ch.toLatin1());
    }
}

void PosScreenTest::addSimpleProduct(qint64 id, const QString& name, const QString& sku, double price, double stock)
{
    db().runBlocking([&](Connection& c) {
        const qint64 local = addProduct(c, id, name, sku, QStringLiteral("single"), true);
        addVariation(c, id, local, id * 10, QStringLiteral("DUMMY"), sku, price, stock);
    });
}

// Variation ids run upwards from id * 10, so a product has room for ten: an eleventh under 300
// would get 3010, the id of the first one under 301. Sub-SKUs count from 1, as in VAR300-1.
void PosScreenTest::addVariableProduct(qint64 id, const QString& name, const QList<QMap<int, double>>& stockOfEachVariation)
{
    db().runBlocking([&](Connection& c) {
        const QString sku = QStringLiteral("VAR%1").arg(id);
        const qint64 local = addProduct(c, id, name, sku, QStringLiteral("variable"), true);
        for (int i = 0; i < stockOfEachVariation.size(); ++i) {
            const qint64 variationId = id * 10 + i;
            const QMap<int, double>& stock = stockOfEachVariation[i];
            // value(1) is 0 when the map lacks location 1. A map with only 3 pieces at location 2
            // thus gives a row with 0 here and one with 3 from the loop below, which skips
            // location 1 because its row is already written.
            addVariation(c, id, local, variationId, QStringLiteral("V%1").arg(i + 1), sku + QStringLiteral("-%1").arg(i + 1),
                         5, stock.value(1));
            for (auto it = stock.cbegin(); it != stock.cend(); ++it) {
                if (it.key() == 1)
                    continue;
                VariationLocationDetailsTableCompanion row;
                row.productId = id;
                row.productLocalId = local;
                row.productVariationId = id;
                row.variationServerId = std::optional<qint64>(variationId);
                row.locationId = qint64(it.key());
                row.qtyAvailable = it.value();
                variationLocationDetailsTable.insert(c, row);
            }
        }
    });
}

const CartState& PosScreenTest::cart() { return container().read(cartProvider).state(); }

// Empty text covers three cases: no screen, no bar on it, or a bar whose message is empty.
QString PosScreenTest::infoBarText() const
{
    return screen_ && screen_->infoBar() ? screen_->infoBar()->message() : QString();
}
