// The product list's pages, columns, selection and its commands, both bulk
// dialogs and the variation templates page, driven through their buttons
// against the sandbox server.

#include "product_screens_fixture.h"

#include "core/l10n/interface_locale.h"

#include <QScrollArea>

namespace {

TEST_F(ProductScreensTest, TheListPagesByTwentyPastTheFirstPage)
{
    addProducts(45);
    auto screen = openList();
    EXPECT_FALSE(screen->pageSizeBox()->isVisible()) << "the page size is the list's own";
    // 45 products make pages of 20, 20 and 5, so page 2 begins with the 21st name and page 3 with
    // the 41st. The numbers in the names have two digits, which makes the order by name the order
    // by number.
    struct Step {
        int page;
        size_t rows;
        QString first;
    } steps[] = {{1, 20, "Green Tea 01"}, {2, 20, "Green Tea 21"}, {3, 5, "Green Tea 41"}};
    // Both boxes are set first and one activated() is sent after them, so the choice is announced
    // when order and direction are both in place.
    screen->orderFilter()->setCurrentIndex(1); // by name
    screen->directionFilter()->setCurrentIndex(1); // ascending
    Q_EMIT screen->directionFilter()->activated(1);
    for (const Step& s : steps) {
        // Page 1 is already there after the sorting; only the later steps need a click.
        if (s.page > 1)
            QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->page() == s.page; }));
        EXPECT_EQ(screen->rows().size(), s.rows) << "page " << s.page;
        EXPECT_EQ(screen->rows().front().name, s.first);
        // The total and the last page speak of the whole result and must not change from page to
        // page.
        EXPECT_EQ(screen->total(), 45);
        EXPECT_EQ(screen->lastPage(), 3);
    }
    EXPECT_FALSE(screen->nextButton()->isEnabled());
}

TEST_F(ProductScreensTest, ColumnTitlesAndFiltersAreInTheUsersLanguage)
{
    addProducts(1);
    QWidget arabic;
    // The locale is set on the parent before the screen is made, so the screen has it from the
    // start, when it builds its titles.
    arabic.setLocale(QLocale(QLocale::Arabic));
    // The parent owns the screen and deletes it at the end of the test.
    auto* screen = new ProductListScreenDesktop(container(), &arabic);
    const S& s = S::of(screen);
    ASSERT_EQ(s.productScreens_product(), S::of(screen).productScreens_product());
    QStringList titles;
    for (const auto& c : screen->allColumns())
        if (c.key != QLatin1String("select"))
            titles << c.title;
    // Compared as a list, so the order of the columns is checked along with their words.
    EXPECT_EQ(titles, (QStringList{s.productScreens_product(), s.products_gridHeader_brand(), s.productScreens_category(),
                                   s.product_unit(), s.productList_location(), s.productScreens_stock(),
                                   s.products_gridHeader_purchasePrice(), s.products_gridHeader_sellPrice()}));
    // The comparison above would also pass if a translation had fallen back to English; a Latin
    // letter in a title gives that away.
    for (const QString& t : titles)
        EXPECT_FALSE(t.contains(QRegularExpression("[A-Za-z]"))) << t.toStdString();
    EXPECT_EQ(screen->typeFilter()->itemText(1), s.productList_filter_single());
}

// The stock column, its cell and the export alike, shows the decimals of a
// unit that allows them (8.5 kg of tea), and never rounds away a fraction
// the stock holds whatever its unit says (51.5 pieces stay 51.5, not 52).
TEST_F(ProductScreensTest, TheStockColumnShowsTheStockItHolds)
{
    QWidget parent;
    auto* screen = new ProductListScreenDesktop(container(), &parent);
    const auto& columns = screen->allColumns();
    const auto stock = std::find_if(columns.begin(), columns.end(), [](const auto& c) { return c.key == "stock"; });
    // The iterator is used for each case below, so a missing column has to stop the test here.
    ASSERT_NE(stock, columns.end());
    struct Case {
        const char* name;
        // Three states are told apart: a unit that allows decimals, one that does not, and no unit
        // at all.
        std::optional<bool> allowDecimal; // no unit when absent
        QList<double> quantities;
        const char* shown;
    };
    // Quantities are summed before they are shown: 0.25 + 1.5 gives "1.75" and 40 + 12 gives "52".
    // At most two decimals remain, so 2.125 becomes "2.13", and a whole amount such as 12 gets no
    // decimals even when its unit allows them.
    const Case cases[] = {
        {"kilograms of tea", true, {8.5}, "8.5"},
        {"summed over locations", true, {0.25, 1.5}, "1.75"},
        {"at most two decimals", true, {2.125}, "2.13"},
        {"a whole amount of a decimal unit", true, {12}, "12"},
        {"pieces with a fraction", false, {51.5}, "51.5"},
        {"whole pieces", false, {40, 12}, "52"},
        {"no unit", std::nullopt, {3.25}, "3.25"},
        {"no unit, whole", std::nullopt, {7}, "7"},
    };
    for (const Case& c : cases) {
        // Names the case in the message of any check that fails inside this round.
        SCOPED_TRACE(c.name);
        Product p;
        p.enableStock = true;
        if (c.allowDecimal) {
            Unit unit;
            unit.allowDecimal = *c.allowDecimal;
            p.unit = unit;
        }
        VariationDetail variation;
        // Each quantity becomes the stock of one location, all under a single variation, so the
        // case with two quantities tests the sum over locations.
        for (const double q : c.quantities) {
            VariationLocationDetail at;
            at.qtyAvailable = q;
            variation.variationLocationDetails.append(at);
        }
        ProductVariation group;
        group.variations = {variation};
        p.productVariations = {group};
        // The column offers its value twice, as plain text and as a widget, and both must say the
        // same.
        EXPECT_EQ(stock->text(p), QString::fromLatin1(c.shown));
        auto* cell = qobject_cast<QLabel*>(stock->cell(p, &parent));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(ProductScreensTest, TickedRowsChangeTheTitleAndTheCommands)
{
    // 25 products give one full page and a second one of five, which the counts below rely on.
    addProducts(25);
    auto screen = openList();
    ASSERT_TRUE(screen->addButton()->isVisible());
    EXPECT_FALSE(screen->bulkEditButton()->isVisible());
    // The ids are kept because the boxes are found by product, not by row number.
    const int first = screen->rows()[0].id, second = screen->rows()[1].id;
    screen->selectionBox(first)->click();
    screen->selectionBox(second)->click();
    EXPECT_EQ(screen->selectedProductIds(), (QList<int>{first, second}));
    EXPECT_EQ(screen->titleLabel()->text(), S::of(screen.get()).products_selectedCount(2));
    for (QPushButton* b : {screen->bulkEditButton(), screen->updateLocationsButton(), screen->deactivateButton()})
        EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(screen->addButton()->isVisible());
    EXPECT_FALSE(screen->searchBox()->isVisible());
    // Two of the twenty rows are ticked, so the box for the whole page stands in between.
    EXPECT_EQ(screen->selectAllBox()->checkState(), Qt::PartiallyChecked);

    // The whole page, then the next page: ticks of other pages stay.
    screen->selectAllBox()->click();
    // A click on the half-ticked box ticks the rest of the page and does not clear it: 2 become
    // 20.
    EXPECT_EQ(screen->selectedProductIds().size(), 20);
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->page() == 2; }));
    // The box speaks only for the rows in view, none of which is ticked yet, although twenty ticks
    // are held from page 1.
    EXPECT_EQ(screen->selectAllBox()->checkState(), Qt::Unchecked);
    screen->selectAllBox()->click();
    // The five rows of page 2 join the twenty of page 1.
    EXPECT_EQ(screen->selectedProductIds().size(), 25);
    screen->selectAllBox()->click(); // clears this page only
    EXPECT_EQ(screen->selectedProductIds().size(), 20);
}

TEST_F(ProductScreensTest, DeactivatingTheSelectionSendsOnlyProductsStillListedAndSaysHowMany)
{
    addProducts(3);
    // The server has to be reachable for the request, and the repository is made anew so that it
    // sees the change before the list opens.
    online_ = true;
    container().invalidate(productRepositoryProvider);
    auto screen = openList();
    for (int id : {1001, 1002, 1003})
        screen->setSelected(id, true);
    // The row is marked as deleted behind the screen's back, after it was ticked, so the selection
    // still holds a product that the list no longer offers.
    db().runBlocking([](Connection& c) { c.execute("UPDATE products_table SET is_deleted_locally = 1 WHERE server_id = 1003"); });
    QTest::mouseClick(screen->deactivateButton(), Qt::LeftButton);
    QString asked;
    ConfirmDialog* dialog = confirmation(&asked);
    ASSERT_TRUE(dialog);
    // Of three ticked products one has gone, so the question is about 2 and the bar reports 1 left
    // out. Both are checked before anything is confirmed.
    EXPECT_EQ(asked, S::of(screen.get()).productDeactivate_bulkContent(2));
    EXPECT_TRUE(dialog->isDestructive());
    EXPECT_TRUE(infoBars(screen.get()).contains(S::of(screen.get()).products_selectionLeftOut(1)));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Exactly one request, so neither a product at a time nor twice for one confirmation.
    ASSERT_TRUE(waitUntil([&] { return server().stats().requestCount("/product/mass-deactivate") == 1; }));
    const auto record = lastRecord("/product/mass-deactivate");
    ASSERT_TRUE(record);
    // The body as the server received it is the proof that 1003 was not sent.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(record->body)).object().value("product_ids").toArray(),
              (QJsonArray{1001, 1002}));
    // The ticks go once the command has ended, and with them the title returns to that of the
    // plain list.
    ASSERT_TRUE(waitUntil([&] { return screen->selectedProductIds().isEmpty(); }));
    EXPECT_EQ(screen->titleLabel()->text(), S::of(screen.get()).productList_title());
}

TEST_F(ProductScreensTest, OfflineTheRowMenuOffersWhatIsKeptHereAndSentLater)
{
    addProducts(1);
    auto screen = openList();
    // A filter and a search are set first, so the later checks can tell a page read again from a
    // list set back to its beginning.
    screen->statusFilter()->setCurrentIndex(1); // active
    Q_EMIT screen->statusFilter()->activated(1);
    QTest::keyClicks(screen->searchBox(), QStringLiteral("green"));
    // Waits until the typed text has arrived in the request, not just in the box.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->request().search == "green"; }));
    // The counter is noted before the connection goes, so a read that starts and ends at once
    // still counts.
    int loads = screen->loads();
    setConnected(false);
    // The connection going reads the page again by itself, with its filters
    // (once the read under way when it went has ended: give a busy machine time).
    ASSERT_TRUE(waitUntil([&] { return screen->loads() > loads && !screen->isLoading(); }, 20000));
    EXPECT_EQ(screen->rows().size(), 1u);
    EXPECT_EQ(screen->statusFilter()->currentIndex(), 1);
    EXPECT_TRUE(screen->isOffline());
    loads = screen->loads();
    // Refresh must also work without a connection, reading what is kept here under the same filter
    // and search.
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->loads() > loads && !screen->isLoading(); }));
    EXPECT_EQ(screen->rows().size(), 1u);
    EXPECT_EQ(screen->extraFilters().value("active"), QJsonValue(true));
    EXPECT_EQ(screen->searchBox()->text(), "green");
    // Edit and delete are stored here and sent later; the rest needs the server.
    const S& s = S::of(screen.get());
    QStringList offered;
    // Separators carry no command, so only real entries are collected; the comparison then fixes
    // their order too.
    for (const auto& entry : screen->rowMenu(screen->rows().front()))
        if (!entry.isSeparator())
            offered << entry.text;
    EXPECT_EQ(offered, (QStringList{s.common_viewDetails(), s.common_edit(), s.common_delete()}));
    // Back online, the page is read again: the offline notice goes.
    loads = screen->loads();
    // The server is made reachable before the connection is announced, because the announcement
    // itself starts the read that follows.
    online_ = true;
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return screen->loads() > loads && !screen->isLoading(); }));
    EXPECT_FALSE(screen->isOffline());
}

// Products written while the list is open show in it without a refresh: an
// add kept here until it is sent, with the locations it was made for, and
// what the sync writes afterwards.

TEST_F(ProductScreensTest, TheListFollowsProductsWrittenWhileItIsOpen)
{
    auto screen = openList();
    // The list must start empty, so that the single row seen later can only be the new product.
    ASSERT_TRUE(screen->rows().empty());
    // The locations are given as 2, 1 and are expected back as Location 1, Location 2, so the row
    // does not depend on the order in which they were sent.
    const QJsonObject tea{{"name", "Walk Tea"}, {"type", "single"}, {"enable_stock", 1}, {"unit_id", 1},
                          {"single_dpp", "8"}, {"single_dsp", "10"}, {"single_dsp_inc_tax", "10"},
                          {"product_locations", QJsonArray{2, 1}}};
    awaitTask(container().read(productRepositoryProvider).createProduct(tea));
    ASSERT_TRUE(waitUntil([&] { return screen->rows().size() == 1 && !screen->isLoading(); }));
    QStringList names;
    for (const BusinessLocation& l : screen->rows().front().productLocations)
        names << l.name.value_or(QString());
    EXPECT_EQ(names, (QStringList{"Location 1", "Location 2"})) << "the locations of the stock rows made with it";
    // No SKU was given and none is made up here, which is what lets the wait below recognise the
    // server's answer.
    EXPECT_TRUE(screen->rows().front().sku.isEmpty());
    // The add reaches the server, which gives it a SKU; the row shows it.
    online_ = true;
    // The product steps have to be registered before the replay, which looks to the registry for
    // how to send a queued product.
    registerProductSyncSteps(container().read(syncRegistryProvider));
    // One operation was queued by the single add, and one is sent.
    ASSERT_EQ(replayQueue(QStringLiteral("Product")), 1);
    ASSERT_TRUE(waitUntil([&] { return !screen->rows().empty() && !screen->rows().front().sku.isEmpty(); }));
    EXPECT_EQ(server().stats().requestCount("/products", "POST"), 1);
}

TEST_F(ProductScreensTest, BulkEditSendsOnlyChangesAndKeepsTheRowsWhenItFails)
{
    // Run while online, since the dialog needs products and brands in the local store before the
    // connection is taken away.
    downloadCatalogue();
    online_ = false; // offline first: the save fails and keeps everything
    // Rows follow the ids given: row 0 is product 1 and row 1 is product 3.
    BulkEditDialog dialog(container(), {1, 3});
    dialog.show();
    // The rows can be there before their choices are; more than one entry means that brands have
    // joined the "Please Select" line.
    ASSERT_TRUE(waitUntil([&] { return dialog.rowCount() == 2 && dialog.picker(0, "brand_id")->count() > 1; }, 8000));
    // Nothing has been changed yet, so Save must answer with a message and leave the dialog open.
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.messageLabel()->text(), S::of(&dialog).bulkEdit_noChanges());
    EXPECT_TRUE(dialog.isVisible());

    QComboBox* brand = dialog.picker(1, "brand_id");
    EXPECT_EQ(brand->currentText(), S::of(&dialog).addContact_pleaseSelect()) << "a product without a brand";
    EXPECT_TRUE(dialog.saveButton()->isDefault()) << "Save, not Cancel, is the dialog's main button";
    const int chosen = brand->findData(2);
    ASSERT_GE(chosen, 0);
    brand->setCurrentIndex(chosen);
    Q_EMIT brand->activated(chosen);
    QComboBox* tax = dialog.picker(0, "tax");
    tax->setCurrentIndex(0); // "Please Select": sends nothing
    Q_EMIT tax->activated(0);
    // The arguments are the row and the location: product 3 at location 2. The click takes that
    // location away and leaves only location 1.
    QPushButton* chip = dialog.locationChip(1, 2);
    ASSERT_TRUE(chip);
    chip->click();
    // The changes are kept by product id, hence 3 here and not the row number 1.
    ASSERT_TRUE(waitUntil([&] { return !dialog.notifier().state().changes.value(3).value("product_locations").isUndefined(); }));
    // Only product 3 appears, with its new brand and its remaining location. Product 1 is absent
    // altogether, because choosing "Please Select" for its tax counts as no change.
    const QJsonObject expected{{"3", QJsonObject{{"brand_id", 2}, {"product_locations", QJsonArray{1}}}}};
    EXPECT_EQ(dialog.notifier().payload(), expected);

    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.notifier().state().error.has_value(); }));
    EXPECT_EQ(dialog.rowCount(), 2) << "the rows stay";
    EXPECT_TRUE(dialog.messageLabel()->text().contains("Bulk update is not available offline."));
    // The refusal comes before any request is made, so the server has seen nothing.
    EXPECT_EQ(server().stats().requestCount("/product/bulk-update"), 0);

    // The same dialog is saved again with nothing entered anew. The repository is made afresh to
    // be online, and the body must equal the payload from before the failure.
    online_ = true;
    container().invalidate(productRepositoryProvider);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }, 8000));
    const auto record = lastRecord("/product/bulk-update");
    ASSERT_TRUE(record);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(record->body)).object().value("products").toObject(),
              expected);
    // The server's own table is read as well, since a request that was received need not have been
    // carried out.
    const auto row = serverRow("SELECT brand_id FROM products WHERE id = 3");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("brand_id").toInt(), 2);
}

TEST_F(ProductScreensTest, TemplatesAreAddedSearchedAndRemoved)
{
    VariationTemplatesScreenDesktop page(container());
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.stateName() == "list"; }));
    // The sandbox server starts with 49 templates holding 371 values; the counts further down are
    // reckoned from these.
    EXPECT_EQ(page.templateCount()->text(), "49");
    EXPECT_EQ(page.valueCount()->text(), "371");

    // The signal marks the end of each write, and its running count is what the later waits go by:
    // 1 for the new template, 2 for the refused one, 3 for the value.
    QSignalSpy written(&page, &VariationTemplatesScreenDesktop::written);
    QTest::mouseClick(page.addButton(), Qt::LeftButton); // blank: nothing
    // The spaces around the name must go, since the list is expected to show plain "Size".
    QTest::keyClicks(page.nameBox(), QStringLiteral("  Size  "));
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return written.count() == 1 && page.shownTemplates().contains("Size"); }));
    EXPECT_TRUE(page.nameBox()->text().isEmpty());
    EXPECT_EQ(page.templateCount()->text(), "50");
    EXPECT_TRUE(infoBars(&page).contains(S::of(&page).variationTemplates_addSuccessContent("Size")));

    // A template of this name is already there, so the add is refused. The signal comes all the
    // same, which is why the wait still works and the box is read only afterwards.
    QTest::keyClicks(page.nameBox(), QStringLiteral("Color"));
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return written.count() == 2; }));
    EXPECT_EQ(page.nameBox()->text(), "Color") << "a refused name stays in the box";
    bool refused = false;
    // Only the beginning of the message is compared, as the reason after it is left open.
    for (const QString& m : infoBars(&page))
        refused = refused || m.startsWith("An error occurred while adding the template: ");
    EXPECT_TRUE(refused);

    // Neither name contains "gold", so the search has to look past the names of the templates.
    QTest::keyClicks(page.searchBox(), QStringLiteral("gold"));
    EXPECT_EQ(page.shownTemplates(), (QStringList{"Color", "Metal Type"}));
    EXPECT_EQ(page.templateCount()->text(), "50") << "the counts are of every template";
    page.searchBox()->clear();
    QTest::keyClicks(page.searchBox(), QStringLiteral("zzz"));
    EXPECT_EQ(page.stateName(), "noResults");
    // The search is cleared, or "Size" would stay filtered out of the list for the steps below.
    page.searchBox()->clear();

    // A value, then the whole template after its question.
    const auto all = awaitTask(container().read(variationTemplateRepositoryProvider).getAll());
    // The boxes and buttons of a card are found by the template's id, which is only known once the
    // store is asked for it by name.
    const auto size = std::find_if(all.begin(), all.end(), [](const auto& t) { return t.templateRow.name == "Size"; });
    ASSERT_NE(size, all.end());
    const qint64 id = size->templateRow.id;
    QTest::keyClicks(page.valueBox(id), QStringLiteral("XL"));
    QTest::mouseClick(page.addValueButton(id), Qt::LeftButton);
    // "Size" was added without values, so its first one takes the count from 371 to 372.
    ASSERT_TRUE(waitUntil([&] { return page.valueCount()->text() == "372"; }));
    // The cards were made again with the new value: the add has ended (its box
    // cleared) once the screen says it wrote. The new card's delete button is
    // clicked where a user would, in view once the list is laid out; a click
    // before that lands on the list under it.
    ASSERT_TRUE(waitUntil([&] { return written.count() == 3; }));
    QPushButton* remove = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The button is asked for on every try, because one fetched earlier may belong to a card
        // that has since been replaced.
        if (!(remove = page.deleteButton(id)))
            return false;
        if (auto* area = page.findChild<QScrollArea*>())
            area->ensureWidgetVisible(remove);
        // childAt() returns the widget that a click at that point would meet, so this is true only
        // when the button is in view with nothing over it.
        return remove->isVisible() && page.childAt(remove->mapTo(&page, remove->rect().center())) == remove;
    }));
    QTest::mouseClick(remove, Qt::LeftButton);
    ConfirmDialog* dialog = confirmation();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page.shownTemplates().contains("Size"); }));
    // The value goes together with its template, which brings the count back from 372 to 371.
    EXPECT_EQ(page.valueCount()->text(), "371");
}

TEST_F(ProductScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the product pages";
    // The pages are pictured with the downloaded catalogue, and the product read just below has to
    // be in the store by then.
    downloadCatalogue();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppFonts::load();
    Product espresso = *awaitTask(container().read(productRepositoryProvider).getProductDetailsById(1));
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            // The frame carries the language and direction, and a screen placed in it takes them
            // over.
            QWidget frame;
            frame.setLocale(locale);
            frame.setLayoutDirection(locale.textDirection());
            frame.resize(1366, 768);
            auto* layout = new QVBoxLayout(&frame);
            layout->setContentsMargins(0, 0, 0, 0);
            // With "dark" and "ar" the list's picture is named product_list_dark_ar.png.
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", QString::fromLatin1(lang));
            // Shows one screen in the frame, pictures it and deletes it, so the next one has the
            // frame to itself. The result of the wait is not checked: a screen that never gets
            // ready is still pictured after 8 seconds, in whatever state it is.
            auto shoot = [&](QWidget* w, const QString& name, std::function<bool()> ready) {
                layout->addWidget(w);
                frame.show();
                waitUntil(ready, 8000);
                waitUntil([] { return false; }, 200);
                frame.grab().save(QStringLiteral("%1/%2_%3.png").arg(out, name, suffix));
                delete w;
            };
            auto* list = new ProductListScreenDesktop(container(), &frame);
            shoot(list, "product_list", [&] { return list->hasLoaded() && !list->isLoading(); });
            auto* details = new ProductDetailsScreenDesktop(container(), 2, &frame);
            shoot(details, "product_details", [&] { return details->stateName() == "details"; });
            auto* history = new ProductStockHistoryScreenDesktop(container(), espresso, &frame);
            shoot(history, "product_history", [&] { return history->stateName() == "rows"; });
            // The dialogs are made without the frame as their parent, so they take nothing from it
            // and need the language and direction set on each.
            BulkEditDialog bulk(container(), {1, 3});
            bulk.setLocale(locale);
            bulk.setLayoutDirection(locale.textDirection());
            bulk.show();
            waitUntil([&] { return bulk.rowCount() == 2; }, 8000);
            bulk.grab().save(QStringLiteral("%1/bulk_edit_%2.png").arg(out, suffix));
            BulkLocationUpdateDialog locations(container());
            locations.setLocale(locale);
            locations.setLayoutDirection(locale.textDirection());
            locations.show();
            // The pictured dialog is complete when the boxes of both sandbox locations are there.
            waitUntil([&] { return locations.locationBoxes().size() == 2; }, 8000);
            locations.grab().save(QStringLiteral("%1/bulk_locations_%2.png").arg(out, suffix));
        }
    }
    // Puts the application back to the light theme, which tests run later in the same process
    // would otherwise not have.
    AppTheme::apply(*app, false);
}

} // namespace
