// The product details and stock history pages and the location dialog,
// driven through their buttons against the sandbox server.

#include "product_screens_fixture.h"

#include "features/products/views/product_picture.h"
#include "test_support/picture_server.h"

#include <QGraphicsView>
#include <QHeaderView>
#include <QTableView>

namespace {

TEST_F(ProductScreensTest, StockHistoryIsAskedOnlyForALocationTheUserMayUse)
{
    // The sandbox user may use locations 1 and 2, not 3. For {3, 2} the page skips 3 and asks for
    // 2; for {2, 1} it asks for 1, although the product names 2 first; {3} and an empty list leave
    // nothing to ask for.
    struct Case {
        QList<int> productLocations;
        int asked; // 0: none
    } cases[] = {{{3, 2}, 2}, {{2, 1}, 1}, {{3}, 0}, {{}, 0}};
    for (const Case& c : cases) {
        Product product;
        product.id = 1;
        product.name = QStringLiteral("Espresso Beans 1kg");
        for (int id : c.productLocations) {
            BusinessLocation l;
            l.id = id;
            product.productLocations.append(l);
        }
        // The server counts requests across the whole test, so the count starts again for each
        // case.
        server().stats().reset();
        ProductStockHistoryScreenDesktop page(container(), product);
        page.show();
        // An error also ends the wait, so a failed request is reported with its text below instead
        // of as a timeout.
        ASSERT_TRUE(waitUntil([&] {
            const QString state = page.stateName();
            return state == "select" || state == "rows" || state == "error";
        }, 8000)) << page.stateName().toStdString() << " at location " << page.selectedLocationId();
        EXPECT_EQ(page.selectedLocationId(), c.asked);
        if (c.asked == 0) {
            // Without a usable location the page waits for a choice. Both ends are checked: the
            // page's own count and what reached the server.
            EXPECT_EQ(page.stateName(), "select");
            EXPECT_EQ(page.requests(), 0);
            EXPECT_EQ(server().stats().requestCount("/products/1/stock-history"), 0);
            continue;
        }
        ASSERT_EQ(page.stateName(), "rows") << page.errorText().toStdString();
        // The location is read from the request the server recorded, which shows that the chosen
        // id was really sent and not just displayed.
        const auto record = lastRecord("/products/1/stock-history");
        ASSERT_TRUE(record);
        EXPECT_NE(record->query.find("location_id=" + std::to_string(c.asked)), std::string::npos) << record->query;
        // Search and type narrow the list without asking again.
        const size_t rows = page.movementsTable()->rows().size();
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user,
        // so the signal is sent by hand to act as one.
        page.typeBox()->setCurrentIndex(1);
        Q_EMIT page.typeBox()->activated(1);
        EXPECT_LT(page.movementsTable()->rows().size(), rows);
        QTest::keyClicks(page.searchBox(), QStringLiteral("no such reference"));
        // The type chosen above still applies while the search text matches nothing; the count
        // label must then say 0 records.
        EXPECT_EQ(page.stateName(), "empty");
        EXPECT_EQ(page.countLabel()->text(), S::of(&page).productStockHistory_records(0));
        // Still the first request: filtering worked on the rows already loaded.
        EXPECT_EQ(page.requests(), 1);
    }
}

TEST_F(ProductScreensTest, ALongStockHistoryRendersQuicklyWithDateAndTimeInFull)
{
    // About 1,500 movements: the sales of one busy day at location 2.
    server().database().exec(
        "INSERT INTO transactions (business_id, location_id, type, status, payment_status, contact_id, invoice_no, "
        "transaction_date) VALUES (1, 2, 'sell', 'final', 'paid', 1, 'BULK-1', '2024-02-01 10:00:00')");
    // The recursive query counts from 1 to 1500 and writes one sell line of quantity 1 for each
    // number. MAX(id) is the sale inserted just before, so all lines share the reference BULK-1.
    server().database().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO transaction_sell_lines (transaction_id, product_id, variation_id, quantity) "
        "SELECT (SELECT MAX(id) FROM transactions), 1, 1, 1 FROM n");
    Product product;
    product.id = 1;
    product.name = QStringLiteral("Espresso Beans 1kg");
    BusinessLocation l;
    l.id = 2;
    product.productLocations.append(l);
    ProductStockHistoryScreenDesktop page(container(), product);
    // The width starts below 1024, where the table does not use fixed row heights; the loop at the
    // end covers both sides of that limit.
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.stateName() == "rows" || page.stateName() == "error"; }, 20000))
        << page.stateName().toStdString();
    ASSERT_EQ(page.stateName(), "rows") << page.errorText().toStdString();
    LocalListTable<stock_history::Movement>* table = page.movementsTable();
    // More than 1500, because the sandbox data already holds movements of this product at location
    // 2. The search for BULK then has something to filter out and must leave exactly 1500.
    ASSERT_GT(table->rows().size(), 1500u);

    // Each key typed renders the list again; none may take long.
    QElapsedTimer timer;
    // Four keys at 1000 ms each give the bound of 4000 ms, which passes through timeBoundMs(). The
    // timer starts after loading, so it measures filtering and rendering alone.
    timer.start();
    QTest::keyClicks(page.searchBox(), QStringLiteral("BULK"));
    EXPECT_LT(timer.elapsed(), timeBoundMs(4 * 1000));
    EXPECT_EQ(table->rows().size(), 1500u);
    // The export names its columns, though the list shows no titles.
    EXPECT_EQ(table->exportData().headers, (QStringList{"Date", "Type", "Reference No", "Quantity", "Stock"}));
    // isVisibleTo() asks whether the header would show within the page, whatever the state of the
    // page's own window.
    EXPECT_FALSE(table->table()->view()->horizontalHeader()->isVisibleTo(&page));

    // The date and the time of a row both fit: two lines in the row's height and
    // the column as wide as either, between the cell's padding.
    for (const int window : {1000, 1366}) {
        // 1000 and 1366 lie on either side of 1024; fixed row heights are expected at 1366 only.
        page.resize(window, 700);
        QTableView* view = table->table()->view();
        const QFontMetrics metrics(view->font());
        // The cell holds the date and the time as one text with a line break, so the split must
        // give two parts.
        const QStringList when = table->table()->model()->index(0, 0).data().toString().split(QLatin1Char('\n'));
        ASSERT_EQ(when.size(), 2);
        // The wider of the two lines decides: with 70 pixels for the date and 50 for the time, the
        // column needs 70 + 16 = 86.
        const int needed = std::max(metrics.horizontalAdvance(when[0]), metrics.horizontalAdvance(when[1])) + 16;
        // The new layout may arrive only with later events, so height and width are polled rather
        // than read straight after resize().
        EXPECT_TRUE(waitUntil([&] {
            return table->table()->isFixedHeightMode() == (window >= 1024) && view->rowHeight(0) >= 2 * metrics.height()
                   && view->columnWidth(0) >= needed;
        })) << "at " << window << ": row " << view->rowHeight(0) << ", column " << view->columnWidth(0) << " of " << needed;
    }
}

// Low is what the product's alert quantity says (4 in stock is not low when
// the alert is at 0); only a product without one falls back to 10.
TEST(ProductDetailsLowStock, TheAlertQuantityDecides)
{
    // One row per rule: the quantity in stock, the alert text as stored, and whether that counts
    // as low.
    struct Case {
        double quantity;
        std::optional<QString> alert;
        bool low;
    };
    // The limit itself is low: 5 at "5" and 10 without an alert are, 10.4 is not, so the quantity
    // is not rounded first. An empty text counts as no alert, since 3 is low against 10 but would
    // not be against 0. "5,0" with its decimal comma does not fall back to 10, or 5.5 would be
    // low.
    const Case cases[] = {{4, QStringLiteral("0"), false},  {0, QStringLiteral("0"), true},
                          {5, QStringLiteral("5"), true},   {5.5, QStringLiteral("5,0"), false},
                          {10, std::nullopt, true},         {10.4, std::nullopt, false},
                          {3, QStringLiteral(""), true},    {12, QStringLiteral("abc"), false}};
    for (const Case& c : cases)
        EXPECT_EQ(ProductDetailsScreenDesktop::isLowStock(c.quantity, c.alert), c.low)
            << c.quantity << " alert " << c.alert.value_or(QStringLiteral("<none>")).toStdString();
}

TEST_F(ProductScreensTest, DetailsShowTheStoredProductAndOpenItsStockHistory)
{
    // The details page reads the local database, so the catalogue has to be downloaded before the
    // page is made.
    downloadCatalogue();
    // Pages pushed to the navigator are not deleted here; the two made further down are never
    // pushed and are deleted by the test.
    auto* page = new ProductDetailsScreenDesktop(container(), 1);
    container().read(appNavigatorProvider).pushWidget(page);
    host_->show();
    ASSERT_TRUE(waitUntil([&] { return page->stateName() == "details"; }, 8000)) << page->errorText().toStdString();
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Espresso Beans 1kg"));
    const QStringList texts = page->shownTexts();
    EXPECT_TRUE(texts.contains("40"));
    EXPECT_TRUE(texts.contains("12"));
    EXPECT_FALSE(texts.contains(S::of(page).productDetails_lowStock())) << "only 10 or less is low";
    ASSERT_TRUE(page->historyButton()->isVisible());
    QTest::mouseClick(page->historyButton(), Qt::LeftButton);
    // The cast gives null if any other page is on top, so the next line also catches a click that
    // opened nothing.
    auto* history = qobject_cast<ProductStockHistoryScreenDesktop*>(container().read(appNavigatorProvider).current());
    ASSERT_TRUE(history) << "the details' Stock History opens the history";
    ASSERT_TRUE(waitUntil([&] { return history->stateName() == "rows"; }, 8000)) << history->errorText().toStdString();
    // The history's figure comes from the server and must agree with the 40 that the details page
    // showed from the local database.
    EXPECT_EQ(history->summaryText("current_stock"), "40");

    // The T-shirt's size L is sold out.
    auto* shirt = new ProductDetailsScreenDesktop(container(), 2);
    // This page is neither pushed nor shown; it loads its product all the same, and its texts can
    // be read.
    ASSERT_TRUE(waitUntil([&] { return shirt->stateName() == "details"; }, 8000)) << shirt->errorText().toStdString();
    EXPECT_TRUE(shirt->shownTexts().contains(S::of(shirt).productDetails_lowStock()));
    // Its stored type "variable" reads as the catalogue's word.
    EXPECT_TRUE(shirt->shownTexts().contains(QStringLiteral("Variable")));
    // contains() on a string list compares whole texts with exact case, so "Variable" does not
    // count as a match here.
    EXPECT_FALSE(shirt->shownTexts().contains(QStringLiteral("variable")));
    delete shirt;

    auto* missing = new ProductDetailsScreenDesktop(container(), 999);
    // No stored product has id 999, so the page must end in its error state and offer no history
    // button.
    ASSERT_TRUE(waitUntil([&] { return missing->stateName() == "error"; }));
    EXPECT_EQ(missing->errorText(), "Exception: Product with ID 999 not found");
    // isVisible() would be false for any child of a page that was never shown; isVisibleTo() tells
    // whether the button itself is hidden.
    EXPECT_FALSE(missing->historyButton()->isVisibleTo(missing));
    delete missing;
}

// The chips of the details page (type, stock, totals, low stock) as drawn:
// their text stands out from their tint in both themes, and they keep the
// height of their text in taller rows.

TEST_F(ProductScreensTest, DetailsChipsReadInBothThemes)
{
    // Product 2, the T-shirt with a sold-out size, is used because it also shows the low stock
    // chip.
    downloadCatalogue();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The fonts are loaded before any page is built, since the text's size decides the height
    // checked below.
    AppFonts::load();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(*app, dark);
        auto* page = new ProductDetailsScreenDesktop(container(), 2);
        container().read(appNavigatorProvider).pushWidget(page);
        host_->show();
        ASSERT_TRUE(waitUntil([&] { return page->stateName() == "details"; }, 8000)) << page->errorText().toStdString();
        int chips = 0;
        for (QLabel* chip : page->findChildren<QLabel*>()) {
            // Chips are recognised by a dynamic property named "chip"; other labels and hidden
            // chips are passed over.
            if (!chip->property("chip").isValid() || !chip->isVisible())
                continue;
            ++chips;
            const QImage image = chip->grab().toImage();
            // Two pixels in from the left edge at half height lies beside the text, so this
            // samples the tint.
            const QColor back = image.pixelColor(2, image.height() / 2);
            // 1 is the contrast of a colour with itself, the lowest ratio there is. Smoothed
            // letter edges blend into the tint, so the strongest pixel is taken as the text's
            // colour.
            double best = 1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    best = std::max(best, contrastRatio(image.pixelColor(x, y), back));
            EXPECT_GE(best, 4.0) << qPrintable(chip->text()) << " on " << qPrintable(back.name());
            // A layout may stretch a label to its row; a chip must stay within the height its text
            // asks for.
            EXPECT_LE(chip->height(), chip->sizeHint().height()) << qPrintable(chip->text());
        }
        // Without this count the loop would also pass when no label carries the property.
        EXPECT_GE(chips, 5);
        // The page is taken away and pending events are handled before the other theme is applied,
        // so each round looks at a page built under its own theme.
        container().read(appNavigatorProvider).pop();
        QCoreApplication::processEvents();
    }
    // The theme belongs to the application object and would otherwise stay dark for the tests that
    // follow.
    AppTheme::apply(*app, false);
}

// Product pictures come from the server through the picture cache: the
// list shows each product's picture and opens the picture dialog from it
// (the wheel zooms; "Error" when the picture cannot be had; no dialog for
// the server's stand-in "default.png"); the edit form previews the stored
// picture; the details page shows it, and says "No Image" when it cannot
// be loaded and "No Image Available" when there is none.
TEST_F(ProductScreensTest, PicturesAreLoadedFromTheServerOnTheProductPages)
{
    // Declared first, so it is still serving when the screen and forms below are destroyed.
    PictureServer pictures;
    downloadCatalogue();
    const QString photo = pictures.url("/photo.png");
    const QString broken = pictures.url("/gone.png");
    db().runBlocking([&](Connection& c) {
        c.execute(QStringLiteral("UPDATE products_table SET image_url = ? WHERE server_id = 1"), {photo});
        c.execute(QStringLiteral("UPDATE products_table SET image_url = ? WHERE server_id = 2"), {broken});
        c.execute(QStringLiteral("UPDATE products_table SET image_url = 'http://127.0.0.1:1/img/default.png' WHERE server_id = 3"));
    });
    // Finds a picture by the product name on a label in the same cell, as the boxes themselves are
    // not told apart by name. Gives null while the row is not there yet.
    const auto pictureOf = [](QWidget* root, const QString& name) -> ProductPictureBox* {
        for (ProductPictureBox* box : root->findChildren<ProductPictureBox*>()) {
            QWidget* cell = box->parentWidget();
            for (QLabel* label : cell->findChildren<QLabel*>())
                if (label->text() == name)
                    return box;
        }
        return nullptr;
    };

    auto screen = openList();
    const QString beans = QStringLiteral("Espresso Beans 1kg");
    ProductPictureBox* shown = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Looked up again at each poll, because the list may replace its rows while it waits and
        // an earlier pointer would then be stale.
        shown = pictureOf(screen.get(), beans);
        return shown && shown->state() == ProductPictureBox::State::shown;
    }, 10000));
    QTest::mouseClick(shown, Qt::LeftButton);
    ProductPictureDialog* dialog = nullptr;
    // The dialog may still be loading when it appears; its title and view are checked once that
    // has ended.
    ASSERT_TRUE(waitUntil([&] { return (dialog = screen->findChild<ProductPictureDialog*>()) && !dialog->loading(); }, 10000));
    EXPECT_EQ(dialog->windowTitle(), beans);
    EXPECT_TRUE(dialog->view()->isVisibleTo(dialog));
    EXPECT_LE(dialog->width(), 600);
    // zoomBy() multiplies the current zoom: from 1 a factor of 2 gives 2.0.
    dialog->zoomBy(2);
    EXPECT_DOUBLE_EQ(dialog->zoom(), 2.0);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    // The dialog may outlive the click for a moment, so its removal is awaited; the next
    // findChild() would otherwise find the old one.
    ASSERT_TRUE(waitUntil([&] { return !screen->findChild<ProductPictureDialog*>(); }));
    EXPECT_FALSE(qobject_cast<ProductDetailsScreenDesktop*>(container().read(appNavigatorProvider).current()))
        << "the picture's click is not the row's";

    // A copy: the screen may read its page again while the loop waits, which
    // replaces the rows it holds.
    const std::vector<Product> listed = screen->rows();
    for (const Product& p : listed) {
        ProductPictureBox* box = pictureOf(screen.get(), p.name);
        ASSERT_TRUE(box) << p.name.toStdString();
        if (p.id == 2) {
            // The failure has to be known before the click, so that the dialog is opened from a
            // box in its failed state.
            ASSERT_TRUE(waitUntil([&] { return box->state() == ProductPictureBox::State::failed; }, 10000));
            QTest::mouseClick(box, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return (dialog = screen->findChild<ProductPictureDialog*>()) && !dialog->loading(); }, 10000));
            // A failed picture still opens the dialog, with the error label in place of the view.
            EXPECT_FALSE(dialog->view()->isVisibleTo(dialog));
            EXPECT_TRUE(dialog->errorLabel()->text().contains(S::of(dialog).common_error()));
            dialog->reject();
            ASSERT_TRUE(waitUntil([&] { return !screen->findChild<ProductPictureDialog*>(); }));
        } else if (p.id == 3) {
            QTest::mouseClick(box, Qt::LeftButton);
            // No dialog is expected, so there is no condition to wait for; handling the pending
            // events gives one the chance to appear.
            QCoreApplication::processEvents();
            EXPECT_FALSE(screen->findChild<ProductPictureDialog*>()) << "default.png is no picture of its own";
        }
    }

    // The edit form previews the stored picture, with its delete button.
    const auto rows = screen->rows();
    // The iterator points into the local copy of the rows and stays valid even if the screen reads
    // its page again.
    const auto stored = std::find_if(rows.begin(), rows.end(), [](const Product& p) { return p.id == 1; });
    ASSERT_NE(stored, rows.end());
    auto form = open(*stored);
    ASSERT_TRUE(waitUntil([&] { return form->imagePreview()->state() == ProductPictureBox::State::shown; }, 10000));
    EXPECT_TRUE(form->imagePreview()->isVisibleTo(form.get()));
    // The form is closed before the details pages are pushed.
    form.reset();

    // Each product id with the state its picture must reach: loaded, failed, and none for
    // default.png.
    const std::pair<int, ProductPictureBox::State> pages[] = {{1, ProductPictureBox::State::shown},
                                                              {2, ProductPictureBox::State::failed},
                                                              {3, ProductPictureBox::State::none}};
    for (const auto& [id, state] : pages) {
        SCOPED_TRACE(id);
        auto* page = new ProductDetailsScreenDesktop(container(), id);
        container().read(appNavigatorProvider).pushWidget(page);
        host_->show();
        // picture() can be null until the details are laid out, so both are awaited before its
        // state is read.
        ASSERT_TRUE(waitUntil([&] { return page->stateName() == "details" && page->picture(); }, 8000)) << page->errorText().toStdString();
        ASSERT_TRUE(waitUntil([&] { return page->picture()->state() == state; }, 10000));
        auto* text = page->findChild<QLabel*>(QStringLiteral("pictureText"));
        ASSERT_TRUE(text);
        const S& s = S::of(page);
        // A loaded picture hides the text. Failed and none share one label and differ in wording,
        // so the right message is checked for each.
        if (state == ProductPictureBox::State::shown)
            EXPECT_FALSE(text->isVisibleTo(page));
        else
            EXPECT_EQ(text->text(), state == ProductPictureBox::State::failed ? s.productDetails_noImage() : s.productDetails_noImageAvailable());
        container().read(appNavigatorProvider).pop();
        QCoreApplication::processEvents();
    }
    // At least one request reached the picture server, so the loaded state came from a real
    // transfer.
    EXPECT_FALSE(pictures.requests == 0);
}

TEST_F(ProductScreensTest, QuantitiesOnTheDetailsPageRoundHalvesAwayFromZero)
{
    // 2.5 gives "3", where rounding halves to even would give "2", and -2.5 gives "-3". A small
    // negative such as -0.3 keeps its sign and reads "-0".
    const std::pair<double, const char*> cases[] = {{2.5, "3"}, {10.4, "10"}, {0, "0"}, {-0.3, "-0"}, {-2.5, "-3"}};
    for (const auto& [q, text] : cases)
        EXPECT_EQ(ProductDetailsScreenDesktop::quantityText(q), QString::fromLatin1(text)) << q;
}

TEST_F(ProductScreensTest, TheLocationDialogAnswersTheTickedLocationsInOrder)
{
    BulkLocationUpdateDialog dialog(container());
    dialog.show();
    // The boxes appear once the locations have been loaded, so they are awaited before the list is
    // taken.
    ASSERT_TRUE(waitUntil([&] { return dialog.locationBoxes().size() == 2; }));
    EXPECT_FALSE(dialog.updateButton()->isEnabled());
    QList<QCheckBox*> boxes = dialog.locationBoxes(); // locations 1 and 2
    // These three clicks tick 2, tick 1 and untick 2 again, which leaves location 1 alone.
    boxes[1]->click();
    boxes[0]->click();
    boxes[1]->click();
    EXPECT_FALSE(dialog.updateButton()->isEnabled() && dialog.chosenIds().isEmpty());
    // Location 2 joins location 1 again, and the answer is 1, 2.
    boxes[1]->click();
    EXPECT_EQ(dialog.chosenIds(), (QList<qint64>{1, 2}));
    // Both are unticked here, and the button must go back to disabled as at the start.
    boxes[0]->click();
    boxes[1]->click();
    EXPECT_FALSE(dialog.updateButton()->isEnabled()) << "ticked and unticked again";
    // Location 2 is the one ticked box when the dialog is accepted, now with "remove" as the kind
    // of update.
    boxes[1]->click();
    dialog.removeChoice()->click();
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    // The result is empty until the dialog is answered; the checks below dereference it, so the
    // test stops here without one.
    ASSERT_TRUE(dialog.result());
    EXPECT_EQ(dialog.result()->locationIds, QList<qint64>{2});
    EXPECT_EQ(locationUpdateTypeName(dialog.result()->updateType), "remove");
}

} // namespace
