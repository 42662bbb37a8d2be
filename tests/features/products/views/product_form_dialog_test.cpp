// The product dialog over a local database filled from the sandbox server:
// its tabs and title, the error bar of the form's checks, the price boxes'
// filter, the picked picture's note, and a save that reaches the queue once.

#include "core/database/core_dao_providers.h"
#include "core/database/queued_operation.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/views/desktop/screens/product_add_dialog_desktop.h"
#include "features/schema/app_schema.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/units/service/unit_service.h"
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

namespace {

class ProductFormDialogTest : public SandboxTest
{
protected:
    ProductFormDialogTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }

    void configure(ProviderContainer& container) override
    {
        container.overrideWith(syncRegistryProvider, std::make_unique<SyncRegistry>());
        // The catalogue as the signed-in demo administrator sees it, offline.
        container.overrideWithBuild<ProductRepository>(productRepositoryProvider, [this](Ref& ref) {
            ProductRepositoryContext context;
            context.online = [] { return false; };
            context.businessId = []() -> std::optional<qint64> { return 1; };
            context.startSync = [] {};
            return std::make_unique<ProductRepository>(ref.read(productServiceProvider), ref.read(localDatabaseProvider),
                                                       gate_, context);
        });
        container.overrideWithBuild(unitRepositoryProvider, [](Ref& ref) {
            UnitRepository::Context context;
            context.signedInUser = [] { return std::optional<UnitRepository::SignedInUser>({1, 1}); };
            return std::make_unique<UnitRepository>(ref.watch(unitServiceProvider), ref.watch(unitDaoProvider),
                                                    ref.watch(queuedOperationDaoProvider), std::move(context));
        });
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                       co_return QJsonObject{{"roles", QJsonArray{"Admin"}}};
                                   }}));
        container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(QJsonObject{{"roles", QJsonArray{"Admin"}}, {"permissions", QJsonArray{}}});
            return n;
        });
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        awaitTask(container().read(unitRepositoryProvider).syncAndCache());
        db().runBlocking([](Connection& c) {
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
        EXPECT_TRUE(waitUntil([&] { return dialog->unitBox()->count() > 0 && !dialog->locationBoxes().isEmpty(); }, 8000));
        return dialog;
    }

    ProductDownloadGate gate_;

    qint64 scalar(const QString& sql)
    {
        return db().runBlocking([sql](Connection& c) { return c.scalar(sql).value_or(SqlValue(-1)).toInt64(); });
    }
};

TEST_F(ProductFormDialogTest, NewProductTabsTitleAndErrorBar)
{
    auto d = open();
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Create New Product"));
    EXPECT_EQ(d->tabs()->count(), 2);
    EXPECT_EQ(d->tabs()->currentIndex(), 0);
    EXPECT_FALSE(d->addVariationButton()->isVisible()) << "no variations part drawn over a single product's form";
    EXPECT_FALSE(d->errorBar()->isVisible());
    EXPECT_FALSE(d->locationHint()->isHidden());

    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->errorBar()->isVisible(); }));
    EXPECT_EQ(d->errorLabel()->text(), QStringLiteral("Product name is required."));
    EXPECT_TRUE(d->isVisible());

    // Variable adds the Variations tab; single while it shows takes it away.
    d->productTypeBox()->setCurrentIndex(1);
    Q_EMIT d->productTypeBox()->activated(1);
    ASSERT_EQ(d->tabs()->count(), 3);
    d->tabs()->setCurrentIndex(2);
    QTest::mouseClick(d->addVariationButton(), Qt::LeftButton);
    ASSERT_EQ(d->variationRowCount(), 1);
    EXPECT_EQ(d->variationRowBoxes(0)[0]->text(), QStringLiteral("Variation Group 1"));
    QTest::keyClicks(d->variationRowBoxes(0)[1], QStringLiteral("Red"));
    EXPECT_EQ(d->notifier().state().variationsData[0].valueName, QStringLiteral("Red"));
    d->productTypeBox()->setCurrentIndex(0);
    Q_EMIT d->productTypeBox()->activated(0);
    EXPECT_EQ(d->tabs()->count(), 2);
    EXPECT_EQ(d->tabs()->currentIndex(), 1);
    EXPECT_FALSE(d->addVariationButton()->isVisible());
}

TEST_F(ProductFormDialogTest, PriceBoxesKeepTheLongestAcceptedBeginning)
{
    struct Case {
        const char* typed;
        int decimals;
        const char* kept;
    } cases[] = {{"12.34567", 4, "12.3456"}, {"5,999", 2, "5,99"}, {"12a", 4, "12"}, {"a12", 4, ""},
                 {"1.2.3", 4, "1.2"},      {"-5", 2, ""},         {"", 2, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ProductFormDialogDesktop::filteredPrice(QString::fromLatin1(c.typed), c.decimals),
                  QString::fromLatin1(c.kept))
            << c.typed;
    auto d = open();
    d->tabs()->setCurrentIndex(1);
    QTest::keyClicks(d->purchasePriceBox(), QStringLiteral("80x"));
    QTest::keyClicks(d->sellPriceBox(), QStringLiteral("100"));
    EXPECT_EQ(d->purchasePriceBox()->text(), QStringLiteral("80"));
    EXPECT_EQ(d->profitBox()->text(), QStringLiteral("25.00 %"));
}

TEST_F(ProductFormDialogTest, APickedPictureSaysItStaysOnThisComputer)
{
    auto d = open();
    EXPECT_FALSE(d->imageNote()->isVisibleTo(d.get()));
    d->pickImage(QStringLiteral("/tmp/does-not-matter.png"));
    EXPECT_TRUE(d->imageNote()->isVisibleTo(d.get()));
    EXPECT_EQ(d->imageNote()->text(), QStringLiteral("The picture stays on this computer; it is not sent to the server."));
}

TEST_F(ProductFormDialogTest, SaveClosesWithTrueAndQueuesOnce)
{
    auto d = open();
    QTest::keyClicks(d->nameBox(), QStringLiteral("Tea"));
    d->unitBox()->setCurrentIndex(0);
    Q_EMIT d->unitBox()->activated(0);
    d->locationBoxes().first()->click();
    bool accepted = false;
    QObject::connect(d.get(), &QDialog::accepted, [&] { accepted = true; });
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return accepted; }, 8000)) << d->errorLabel()->text().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = 'createProduct'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE name = 'Tea'")), 1);
}

TEST_F(ProductFormDialogTest, EditTitleFollowsTheName)
{
    Product p;
    p.localId = 1;
    p.name = QStringLiteral("Tea");
    p.type = QStringLiteral("single");
    auto d = open(p);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Edit Product: Tea"));
    QTest::keyClicks(d->nameBox(), QStringLiteral("s"));
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Edit Product: Teas"));
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_products_views --gtest_filter=*Screenshots*
TEST_F(ProductFormDialogTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the dialog";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppFonts::load(); // the theme's resources, as the start-up loads them
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            auto d = open();
            const QLocale locale{QString::fromLatin1(lang)};
            d->setLocale(locale);
            d->setLayoutDirection(locale.textDirection());
            d->productTypeBox()->setCurrentIndex(1);
            Q_EMIT d->productTypeBox()->activated(1);
            d->notifier().addVariationTemplate(QStringLiteral("Size"), QString());
            d->pickImage(QStringLiteral("/nonexistent.png"));
            for (int tab = 0; tab < d->tabs()->count(); ++tab) {
                d->tabs()->setCurrentIndex(tab);
                waitUntil([] { return false; }, 200);
                d->grab().save(QStringLiteral("%1/product_form_tab%2_%3_%4.png")
                                   .arg(out)
                                   .arg(tab)
                                   .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), QString::fromLatin1(lang)));
            }
        }
    }
    AppTheme::apply(*app, false);
}

} // namespace

#include "features/products/views/desktop/screens/product_list_screen_desktop.h"

namespace {

class ProductListScreenTest : public ProductFormDialogTest
{
protected:
    void setPermissions(QJsonObject profile)
    {
        container().overrideWithBuild(userAuthProfileProvider, [profile](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(profile);
            return n;
        });
    }
    void addProducts(int count)
    {
        db().runBlocking([count](Connection& c) {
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
        EXPECT_TRUE(waitUntil([&] { return screen->hasLoaded() && !screen->isLoading(); }, 8000));
        return screen;
    }
};

TEST_F(ProductListScreenTest, ExportLeavesPurchasePricesOutWithoutTheRight)
{
    addProducts(3);
    struct Case {
        QJsonObject profile;
        bool purchase;
    } cases[] = {{{{"roles", QJsonArray{"Admin"}}}, true},
                 {{{"roles", QJsonArray{}}, {"permissions", QJsonArray{"product.view", "view_purchase_price"}}}, true},
                 {{{"roles", QJsonArray{}}, {"permissions", QJsonArray{"product.view"}}}, false}};
    for (const Case& c : cases) {
        setPermissions(c.profile);
        auto screen = openList();
        const TableExportData table = awaitTask(screen->exportTable());
        EXPECT_EQ(table.headers.contains(QStringLiteral("Unit Purchase Price")), c.purchase) << table.headers.join(',').toStdString();
        EXPECT_EQ(table.rows.size(), 3);
        const bool shown = std::any_of(screen->allColumns().begin(), screen->allColumns().end(),
                                       [](const auto& col) { return col.key == QStringLiteral("purchase_price"); });
        EXPECT_EQ(shown, c.purchase);
    }
}

TEST_F(ProductListScreenTest, TwentyAPageAndFiltered)
{
    addProducts(45);
    auto screen = openList();
    EXPECT_EQ(screen->rows().size(), 20u);
    screen->typeFilter()->setCurrentIndex(2); // variable
    Q_EMIT screen->typeFilter()->activated(2);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->page() == 1; }));
    EXPECT_EQ(screen->rows().size(), 20u);
    for (const Product& p : screen->rows())
        EXPECT_EQ(p.type, QStringLiteral("variable"));
}

} // namespace
