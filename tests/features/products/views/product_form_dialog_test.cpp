// The product dialog over a local database filled from the sandbox server:
// its tabs and title, the error bar of the form's checks, the price boxes'
// filter, the picked picture's note, and a save that reaches the queue once.


#include "product_views_fixture.h"

namespace {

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

namespace {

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
