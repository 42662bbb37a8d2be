// The product dialog over a local database filled from the sandbox server:
// its tabs and title, the error bar of the form's checks, the price boxes'
// filter, the picked picture's note, and a save that reaches the queue once.


#include "product_views_fixture.h"

#include "features/brands/database/brands_table.h"
#include "core/l10n/interface_locale.h"
#include "features/products/views/variation_templates_screen_desktop.h"

#include <QLabel>
#include <QStackedWidget>
#include <QWheelEvent>

namespace {

// One dialog goes through every step, so each part starts from what the last one left: the refused
// save must leave the form open for the type switch that follows.
TEST_F(ProductFormDialogTest, NewProductTabsTitleAndErrorBar)
{
    auto d = open();
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Create New Product"));
    EXPECT_EQ(d->tabs()->count(), 2);
    EXPECT_EQ(d->tabs()->currentIndex(), 0);
    // The button can be asked for even while its tab is absent, so the question is whether it is
    // drawn, not whether it exists.
    EXPECT_FALSE(d->addVariationButton()->isVisible()) << "no variations part drawn over a single product's form";
    EXPECT_FALSE(d->errorBar()->isVisible());
    // isHidden() tells only whether the hint itself was hidden; unlike isVisible() it does not
    // depend on the widgets around it being shown.
    EXPECT_FALSE(d->locationHint()->isHidden());

    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    // Waiting covers a check that answers within the click as well as one that answers later from
    // the event loop.
    ASSERT_TRUE(waitUntil([&] { return d->errorBar()->isVisible(); }));
    EXPECT_EQ(d->errorLabel()->text(), QStringLiteral("Product name is required."));
    EXPECT_TRUE(d->isVisible());

    // Variable adds the Variations tab; single while it shows takes it away.
    d->productTypeBox()->setCurrentIndex(1);
    // Qt sends activated() only for a user's choice, not for setCurrentIndex(), so the test sends
    // it by hand. Without it the dialog would not hear of a choice made by code as if it came from
    // the user.
    Q_EMIT d->productTypeBox()->activated(1);
    ASSERT_EQ(d->tabs()->count(), 3);
    // Tabs count from 0, so 2 is the added third one; it has to be in front before its button can
    // be clicked as a user would.
    d->tabs()->setCurrentIndex(2);
    QTest::mouseClick(d->addVariationButton(), Qt::LeftButton);
    ASSERT_EQ(d->variationRowCount(), 1);
    // In a row, box 0 holds the group's name and box 1 the value. A new row comes with a numbered
    // group name and leaves the value to be typed.
    EXPECT_EQ(d->variationRowBoxes(0)[0]->text(), QStringLiteral("Variation Group 1"));
    QTest::keyClicks(d->variationRowBoxes(0)[1], QStringLiteral("Red"));
    // Row 0 of the dialog is entry 0 of the notifier's data, and a typed value arrives there
    // without a save.
    EXPECT_EQ(d->notifier().state().variationsData[0].valueName, QStringLiteral("Red"));
    d->productTypeBox()->setCurrentIndex(0);
    Q_EMIT d->productTypeBox()->activated(0);
    EXPECT_EQ(d->tabs()->count(), 2);
    // The tab in front was the one taken away, so the dialog has to land on a remaining one: from
    // index 2 it falls back to 1, not to the first tab.
    EXPECT_EQ(d->tabs()->currentIndex(), 1);
    EXPECT_FALSE(d->addVariationButton()->isVisible());
}

// A list that cannot be read says so at its own drop-down; the others, and the
// rest of the form, stay as they are.
TEST_F(ProductFormDialogTest, AListThatFailsShowsItsFailureAtItsOwnDropDown)
{
    // With the table under another name, a query for brands fails while the other tables still
    // answer. It has to happen before open(), so that the dialog meets the failure on its first
    // read.
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("ALTER TABLE %1 RENAME TO brands_gone").arg(brandsTable.name())); });
    auto d = open();
    auto* brandSlot = d->findChild<QStackedWidget*>(QStringLiteral("brand_idSlot"));
    ASSERT_TRUE(brandSlot);
    // The slot is a stack that swaps the drop-down for a label. The cast gives null while
    // something other than a label is in front, so this waits for the swap itself.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<QLabel*>(brandSlot->currentWidget()) != nullptr; }));
    const QString shown = qobject_cast<QLabel*>(brandSlot->currentWidget())->text();
    // Only the beginning is compared; the text after the colon is left open and is printed if the
    // check fails.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Error loading brands: "))) << shown.toStdString();
    EXPECT_TRUE(d->unitBox()->isVisibleTo(d.get())) << "the units' drop-down stands";
    const auto* unitSlot = d->findChild<QStackedWidget*>(QStringLiteral("unit_idSlot"));
    // Both shapes pass: a units' box with no slot around it, or a slot that still has the box in
    // front.
    EXPECT_TRUE(!unitSlot || unitSlot->currentWidget() == d->unitBox());
    // One failure, told once, where it belongs: no block of pooled failures elsewhere.
    int told = 0;
    // findChildren() goes through all levels and returns hidden labels too, so a second copy of
    // the message counts even on a tab that is not in front.
    for (const QLabel* l : d->findChildren<QLabel*>())
        told += l->text().contains(QStringLiteral("Error loading brands")) ? 1 : 0;
    EXPECT_EQ(told, 1);
    QTest::keyClicks(d->nameBox(), QStringLiteral("Tea"));
    EXPECT_EQ(d->notifier().state().productName, QStringLiteral("Tea"));
}

// The filter is first tried by itself on whole texts, then through the boxes, where text arrives
// one key at a time.
TEST_F(ProductFormDialogTest, PriceBoxesKeepTheLongestAcceptedBeginning)
{
    // The kept text ends at the first character that does not fit. "12.34567" with 4 decimals
    // stops after "12.3456", "1.2.3" stops at its second point, and "a12" keeps nothing because
    // its first character already fails. A comma counts as a decimal separator and stays as typed:
    // "5,999" with 2 decimals gives "5,99".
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
    // The price boxes are on the second tab, which is brought to the front before anything is
    // typed.
    d->tabs()->setCurrentIndex(1);
    QTest::keyClicks(d->purchasePriceBox(), QStringLiteral("80x"));
    QTest::keyClicks(d->sellPriceBox(), QStringLiteral("100"));
    EXPECT_EQ(d->purchasePriceBox()->text(), QStringLiteral("80"));
    // The profit is reckoned on the purchase price: (100 - 80) / 80 = 25 %. Reckoned on the
    // selling price it would be 20 %. The figure also shows that the refused "x" did not spoil the
    // 80.
    EXPECT_EQ(d->profitBox()->text(), QStringLiteral("25.00 %"));
}

TEST_F(ProductFormDialogTest, APickedPictureSaysItStaysOnThisComputer)
{
    auto d = open();
    // isVisibleTo() asks whether the note would show with the dialog shown, so the answer does not
    // depend on the window itself being on the screen.
    EXPECT_FALSE(d->imageNote()->isVisibleTo(d.get()));
    d->pickImage(QStringLiteral("/tmp/does-not-matter.png"));
    EXPECT_TRUE(d->imageNote()->isVisibleTo(d.get()));
    EXPECT_EQ(d->imageNote()->text(), QStringLiteral("The picture stays on this computer; it is not sent to the server."));
}

TEST_F(ProductFormDialogTest, SaveClosesWithTrueAndQueuesOnce)
{
    auto d = open();
    // A name, a unit and one location are all this save fills in; everything else stays at the
    // form's defaults.
    QTest::keyClicks(d->nameBox(), QStringLiteral("Tea"));
    d->unitBox()->setCurrentIndex(0);
    Q_EMIT d->unitBox()->activated(0);
    d->locationBoxes().first()->click();
    bool accepted = false;
    // Connected before the click, so that a save which ends at once is not missed.
    QObject::connect(d.get(), &QDialog::accepted, [&] { accepted = true; });
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    // If the dialog does not close in 8 seconds, the message prints the error bar's text, which
    // tells a refused form from a slow save.
    ASSERT_TRUE(waitUntil([&] { return accepted; }, 8000)) << d->errorLabel()->text().toStdString();
    // An exact count catches both a save that never reached the queue and one that was queued
    // twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = 'createProduct'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE name = 'Tea'")), 1);
}

// The typed fields and the form's notifier: a choice made in a box reaches
// the notifier, and the notifier's values show in the boxes.
TEST_F(ProductFormDialogTest, ChoicesReachTheNotifierAndItsValuesShowInTheBoxes)
{
    auto d = open();
    // These fields are found by their object names, so renaming one in the dialog makes its
    // pointer null here.
    auto* brand = d->findChild<QComboBox*>("brand_id");
    auto* taxType = d->findChild<QComboBox*>("tax_type");
    auto* barcode = d->findChild<QComboBox*>("barcode_type");
    auto* stock = d->findChild<QCheckBox*>("enable_stock");
    // findChild() gives null for a name it does not find; stopping here keeps the lines below from
    // using such a pointer.
    ASSERT_TRUE(brand && taxType && barcode && stock);
    EXPECT_EQ(brand->currentText(), QStringLiteral("None")) << "a brand may stay unchosen";
    EXPECT_EQ(d->unitBox()->currentIndex(), -1) << "no unit chosen yet: the box says Select...";
    EXPECT_EQ(barcode->currentText(), QStringLiteral("Code 128 (C128)"));

    // The entry is looked up by its stored code, not by its shown text or place. No activated() is
    // sent, so a plain change of index must be enough to reach the notifier.
    barcode->setCurrentIndex(barcode->findData("EAN13"));
    EXPECT_EQ(d->notifier().state().barcodeType, QStringLiteral("EAN13"));
    taxType->setCurrentIndex(taxType->findData("exclusive"));
    EXPECT_EQ(d->notifier().state().taxType, QStringLiteral("exclusive"));
    // The starting value is remembered, so the test holds whichever way the form is set at first;
    // the quantity box must then show exactly when stock is kept.
    const bool stocked = d->notifier().state().enableStock;
    stock->click();
    EXPECT_EQ(d->notifier().state().enableStock, !stocked);
    EXPECT_EQ(d->findChild<QLineEdit*>("alert_quantity")->isVisibleTo(d.get()), !stocked);
    QTest::keyClicks(d->findChild<QLineEdit*>("sku"), QStringLiteral("T-1"));
    // The SKU lives in a text controller of its own beside the state, so it is read from there.
    EXPECT_EQ(d->notifier().skuController.text(), QStringLiteral("T-1"));

    // Now the other way round: values set in the notifier, with no box touched, must appear in the
    // boxes.
    ProductFormFields f;
    f.barcodeType = std::optional<QString>(QStringLiteral("UPCA"));
    f.taxType = QStringLiteral("inclusive");
    d->notifier().updateField(f);
    EXPECT_EQ(barcode->currentText(), QStringLiteral("UPC-A"));
    EXPECT_EQ(taxType->currentData().toString(), QStringLiteral("inclusive"));
    d->notifier().skuController.setText(QStringLiteral("SKU-9"));
    EXPECT_EQ(d->findChild<QLineEdit*>("sku")->text(), QStringLiteral("SKU-9"));
}

TEST_F(ProductFormDialogTest, EditTitleFollowsTheName)
{
    // The product is built only in memory, so the title must come from what is handed to the
    // dialog.
    Product p;
    p.localId = 1;
    p.name = QStringLiteral("Tea");
    p.type = QStringLiteral("single");
    auto d = open(p);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Edit Product: Tea"));
    // The key goes in after the text already there, "Tea" to "Teas", and the title must follow
    // without a save.
    QTest::keyClicks(d->nameBox(), QStringLiteral("s"));
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Edit Product: Teas"));
}

// A variable product from the store: its rows carry its groups' own names
// (an edit would otherwise rename a group after its first value), and they
// are made when their tab is first shown, so the form opens at once.
TEST_F(ProductFormDialogTest, AVariableProductShowsItsGroupNamesInRowsMadeWithTheirTab)
{
    // One group with two values makes two rows, since a row stands for a value and repeats its
    // group's name.
    const QJsonObject shirt{{"name", "Walk Shirt"}, {"type", "variable"}, {"sku", "WSH"}, {"enable_stock", 1},
                            {"unit_id", 1}, {"product_locations", QJsonArray{1}},
                            {"product_variation",
                             QJsonArray{QJsonObject{{"name", "Size"},
                                                    {"variations", QJsonArray{QJsonObject{{"value", "M"}},
                                                                              QJsonObject{{"value", "L"}}}}}}}};
    // Creating it through the repository hands the dialog a product as the store gives it back,
    // not one shaped by hand.
    const Product made = awaitTask(container().read(productRepositoryProvider).createProduct(shirt));
    auto d = open(made);
    EXPECT_EQ(d->variationRowCount(), 0);
    d->tabs()->setCurrentIndex(2);
    // Stops here on a wrong count, because the lines below reach into rows 0 and 1.
    ASSERT_EQ(d->variationRowCount(), 2);
    for (int row : {0, 1})
        EXPECT_EQ(d->variationRowBoxes(row)[0]->text(), QStringLiteral("Size")) << row;
    EXPECT_EQ(d->variationRowBoxes(1)[1]->text(), QStringLiteral("L"));
}

// Scrolling the form with the wheel passes over its choice boxes without
// changing them; Enter in the templates window adds, and leaves it open.
TEST_F(ProductFormDialogTest, TheWheelPassesChoicesAndEnterStaysInTheTemplatesWindow)
{
    auto d = open();
    QComboBox* unit = d->unitBox();
    const int before = unit->currentIndex();
    // With a single entry the wheel could change nothing, and the test would pass without proving
    // anything.
    ASSERT_GT(unit->count(), 1);
    ASSERT_FALSE(unit->hasFocus());
    // An angle of -120 is one notch of a common wheel turned towards the user, which on a plain
    // combo box moves to the next entry.
    QWheelEvent wheel(QPointF(5, 5), unit->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(unit, &wheel);
    EXPECT_EQ(unit->currentIndex(), before);
    // Enter in a dialog presses its default button, here Save, so the templates window has to keep
    // the key to itself.
    EXPECT_TRUE(d->saveButton()->isDefault());

    d->productTypeBox()->setCurrentIndex(1);
    Q_EMIT d->productTypeBox()->activated(1);
    d->openTemplates();
    VariationTemplatesScreenDesktop* page = nullptr;
    // The page is looked for afresh on each try, as it may not exist yet; it counts as ready once
    // it is visible and its list is loaded.
    ASSERT_TRUE(waitUntil([&] {
        page = d->findChild<VariationTemplatesScreenDesktop*>();
        return page && page->isVisible() && page->stateName() == "list";
    }, 8000));
    // The count is compared with itself before and after, so the test needs no fixed number of
    // templates.
    const QString count = page->templateCount()->text();
    QTest::keyClicks(page->nameBox(), QStringLiteral("Walk Finish"));
    QTest::keyClick(page->nameBox(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->templateCount()->text() != count; }));
    // The pointer turns null if the window is deleted, so the last check accepts a window that was
    // hidden as well as one that is gone.
    QPointer<QWidget> window = page->window();
    EXPECT_TRUE(window->isVisible()) << "Enter closed the templates window";
    page->backButton()->click();
    EXPECT_TRUE(!window || !window->isVisible());
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_products_views --gtest_filter=*Screenshots*
TEST_F(ProductFormDialogTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the dialog";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppFonts::load(); // the theme's resources, as the start-up loads them
    // Two themes, two languages and the three tabs of a variable product give twelve pictures.
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            auto d = open();
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            d->setLocale(locale);
            // Setting the locale does not turn the layout round, so the direction is set beside
            // it.
            d->setLayoutDirection(locale.textDirection());
            d->productTypeBox()->setCurrentIndex(1);
            Q_EMIT d->productTypeBox()->activated(1);
            // Without a template the Variations tab would be pictured empty; the picked path below
            // likewise brings up the picture's note.
            d->notifier().addVariationTemplate(QStringLiteral("Size"), QString());
            d->pickImage(QStringLiteral("/nonexistent.png"));
            for (int tab = 0; tab < d->tabs()->count(); ++tab) {
                d->tabs()->setCurrentIndex(tab);
                // The condition is never true, so this waits its full 200 ms and gives the tab
                // time to be laid out and drawn.
                waitUntil([] { return false; }, 200);
                // The first picture is product_form_tab0_light_en.png.
                d->grab().save(QStringLiteral("%1/product_form_tab%2_%3_%4.png")
                                   .arg(out)
                                   .arg(tab)
                                   .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), QString::fromLatin1(lang)));
            }
        }
    }
    // A list that cannot be read: its failure where its drop-down stood.
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("ALTER TABLE %1 RENAME TO brands_gone").arg(brandsTable.name())); });
    // The brands table stays renamed from here on, so these pictures come after those that need
    // its list.
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            auto d = open();
            const QLocale locale{QString::fromLatin1(lang)};
            d->setLocale(locale);
            d->setLayoutDirection(locale.textDirection());
            waitUntil([] { return false; }, 300);
            d->grab().save(QStringLiteral("%1/product_form_failed_list_%2_%3.png")
                               .arg(out, dark ? QStringLiteral("dark") : QStringLiteral("light"), QString::fromLatin1(lang)));
        }
    }
    // The theme belongs to the whole application, so it is put back to light for tests that run
    // after this one.
    AppTheme::apply(*app, false);
}

} // namespace

namespace {

TEST_F(ProductListScreenTest, ExportLeavesPurchasePricesOutWithoutTheRight)
{
    addProducts(3);
    // The right comes either from the Admin role or from the named permission; the third profile
    // can view products but has neither.
    struct Case {
        QJsonObject profile;
        bool purchase;
    } cases[] = {{{{"roles", QJsonArray{"Admin"}}}, true},
                 {{{"roles", QJsonArray{}}, {"permissions", QJsonArray{"product.view", "view_purchase_price"}}}, true},
                 {{{"roles", QJsonArray{}}, {"permissions", QJsonArray{"product.view"}}}, false}};
    for (const Case& c : cases) {
        // The profile is set before the list is opened, and each case opens a list of its own, so
        // no columns are left over from the case before.
        setPermissions(c.profile);
        auto screen = openList();
        const TableExportData table = awaitTask(screen->exportTable());
        EXPECT_EQ(table.headers.contains(QStringLiteral("Unit Purchase Price")), c.purchase) << table.headers.join(',').toStdString();
        // Leaving a column out must not drop a product.
        EXPECT_EQ(table.rows.size(), 3);
        // The table on the screen has to follow the same right as the export.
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
    // The page number alone could be right while the read is still under way, so both are asked
    // for.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->page() == 1; }));
    // A full page after filtering needs at least twenty variable products among the 45.
    EXPECT_EQ(screen->rows().size(), 20u);
    for (const Product& p : screen->rows())
        EXPECT_EQ(p.type, QStringLiteral("variable"));
}

} // namespace
