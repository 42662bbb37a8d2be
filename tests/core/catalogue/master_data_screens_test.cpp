// The catalogue lists (categories, units, brands, warranties) on a real local
// database filled from the sandbox server: the rights of each list, the focus
// of each form, every level of the category tree, and deleting (refusing to
// delete a category with sub-categories or a record in use).

#include "master_data_screens_fixture.h"

#include "features/tax_rates/providers/tax_rate_providers.h"

namespace {

TEST_F(MasterDataScreensTest, EachListFollowsTheRightsOfItsPaneEntry)
{
    struct List {
        QString prefix; // "unit" ...; warranties go by the product rights
        std::function<Seen()> open;
    };
    const List lists[] = {
        {"category", [this] { return seen(*open<CategoryListScreen>()); }},
        {"unit", [this] { return seen(*open<UnitListScreen>()); }},
        {"brand", [this] { return seen(*open<BrandListScreen>()); }},
        {"product", [this] { return seen(*open<WarrantyListScreen>()); }},
    };
    struct Case {
        QStringList roles;
        QStringList rights; // suffixes of the list's prefix
        Seen expected;
    };
    const Case cases[] = {
        {{"Admin"}, {}, {true, "table", {"Edit", "Delete"}}},
        {{}, {"view"}, {false, "table", {}}},
        {{}, {"create"}, {true, "table", {}}},
        {{}, {"view", "update"}, {false, "table", {"Edit"}}},
        {{}, {"view", "delete"}, {false, "table", {"Delete"}}},
        {{}, {"update", "delete"}, {false, "denied", {}}}, // neither view nor create: no list
        {{"Cashier"}, {}, {false, "denied", {}}},
    };
    for (const List& list : lists) {
        for (const Case& c : cases) {
            QStringList rights;
            for (const QString& r : c.rights)
                rights << list.prefix + "." + r;
            // The right of another list opens nothing here.
            rights << (list.prefix == "brand" ? "unit.view" : "brand.view");
            setProfile(profileOf(c.roles, rights));
            const Seen got = list.open();
            EXPECT_EQ(got, c.expected) << list.prefix.toStdString() << " " << rights.join(',').toStdString() << " -> add "
                                       << got.add << " " << got.state.toStdString() << " "
                                       << got.menu.join(',').toStdString();
        }
    }
}

TEST_F(MasterDataScreensTest, TheWarrantyFormOpensOnlyWithTheCreateOrUpdateRight)
{
    setProfile(profileOf({}, {"product.view"}));
    auto screen = open<WarrantyListScreen>();
    screen->navigateToForm(std::nullopt);
    screen->navigateToForm(screen->table()->rows().front());
    EXPECT_EQ(screen->findChild<CatalogueFormDialog*>(), nullptr);

    setProfile(profileOf({}, {"product.view", "product.update"}));
    ASSERT_TRUE(waitUntil([&] { return container().read(userAuthProfileProvider).state().hasValue(); }));
    screen->navigateToForm(std::nullopt);
    EXPECT_EQ(screen->findChild<CatalogueFormDialog*>(), nullptr);
    screen->navigateToForm(screen->table()->rows().front());
    auto* form = screen->findChild<CatalogueFormDialog*>();
    ASSERT_NE(form, nullptr);
    const Warranty first = screen->table()->rows().front();
    EXPECT_EQ(form->box(0)->text(), first.name);
    // Its unit shows as the one it was saved with (not the days a new one
    // starts with), and saving it unchanged keeps it.
    ASSERT_NE(first.durationType, DurationType::days);
    auto* unit = qobject_cast<QComboBox*>(form->fields()->input("duration_type"));
    ASSERT_NE(unit, nullptr);
    for (int pass = 0; pass < 2; ++pass) { // as opened, and once its texts are asked again (a change of language)
        EXPECT_EQ(unit->currentData().toString(), durationTypeName(first.durationType)) << pass;
        EXPECT_EQ(form->fields()->value("duration_type").toString(), durationTypeName(first.durationType)) << pass;
        form->fields()->retranslate();
    }
    form->reject();
}

// Each form opens with the focus in its first field: what is typed lands
// there, and Enter submits the form instead of pressing Cancel (which the
// buttons, made before the fields, would otherwise lead the tab order with).
TEST_F(MasterDataScreensTest, EachFormOpensWithTheFocusInItsFirstField)
{
    checkFirstFocusOf<CategoryListScreen, CatalogueFormDialog>([](const CatalogueFormDialog& f) { return f.box(0); });
    checkFirstFocusOf<UnitListScreen, CatalogueFormDialog>([](const CatalogueFormDialog& f) { return f.box(0); });
    checkFirstFocusOf<BrandListScreen, CatalogueFormDialog>([](const CatalogueFormDialog& f) { return f.box(0); });
    checkFirstFocusOf<WarrantyListScreen, CatalogueFormDialog>([](const CatalogueFormDialog& f) { return f.box(0); });
}

// A parent picked from a list read before it reached the server is named by
// its negated local id; by the time the child is saved the parent may have
// its server id, and the child is stored and sent under that id, so the tree
// shows it under its parent.
TEST_F(MasterDataScreensTest, ASubCategoryOfAParentSentMeanwhileIsStoredUnderTheParentsServerId)
{
    // Replayed here only: the sync service stays out while disconnected.
    setConnected(false);
    ASSERT_TRUE(waitUntil([&] { return !container().read(isConnectedProvider).value(); }, 5000));
    CategoryRepository& repository = container().read(categoryRepositoryProvider);
    const Category parent = awaitTask(repository.create(category_form::record({{"name", "Walk Top"}, {"add_as_sub_cat", false}})));
    ASSERT_EQ(parent.id, 0);
    ASSERT_EQ(replayQueue(QStringLiteral("Category")), 1);
    const std::optional<QJsonObject> sent = serverRow("SELECT id FROM categories WHERE name = 'Walk Top'");
    ASSERT_TRUE(sent.has_value());
    const qint64 serverId = sent->value("id").toInteger();

    // The parent as the form's list still has it: no server id.
    const Category child = awaitTask(repository.create(category_form::record(
        {{"name", "Walk Child"}, {"add_as_sub_cat", true}, {"parent_id", entity_fields::referenceOf(parent)}})));
    EXPECT_EQ(child.parentId, serverId);
    const QList<Category> tree = awaitTask(repository.getTaxonomies(QStringLiteral("product")));
    const auto top = std::find_if(tree.begin(), tree.end(), [](const Category& c) { return c.name == "Walk Top"; });
    ASSERT_NE(top, tree.end());
    ASSERT_EQ(top->subCategories.size(), 1);
    EXPECT_EQ(top->subCategories.front().name, "Walk Child");
    EXPECT_FALSE(std::any_of(tree.begin(), tree.end(), [](const Category& c) { return c.name == "Walk Child"; }));
    ASSERT_EQ(replayQueue(QStringLiteral("Category")), 1);
    EXPECT_TRUE(serverRow("SELECT id FROM categories WHERE name = 'Walk Child' AND parent_id = ?", {serverId}).has_value());
}

TEST_F(MasterDataScreensTest, TheCategoryListShowsEveryLevelOfTheTree)
{
    auto screen = open<CategoryListScreen>();
    QStringList names;
    for (const CategoryListRow& r : screen->table()->rows())
        names << category_list::nameText(r);
    EXPECT_EQ(names, (QStringList{"Bakery", "Beverages", "-- Coffee", "-- Tea", "-- -- Green Tea", "Clothing"}));

    // The third level is searched, edited and deleted like any other.
    QTest::keyClicks(screen->searchBox(), "green");
    ASSERT_TRUE(waitUntil([&] { return screen->table()->rows().size() == 1u; }));
    const CategoryListRow green = screen->table()->rows().front();
    EXPECT_EQ(green.depth, 2);
    screen->navigateToForm(green);
    auto* form = screen->findChild<CatalogueFormDialog*>();
    ASSERT_NE(form, nullptr);
    auto* parent = qobject_cast<QComboBox*>(form->fields()->input("parent_id"));
    auto* sub = qobject_cast<QCheckBox*>(form->fields()->input("add_as_sub_cat"));
    ASSERT_TRUE(parent && sub);
    ASSERT_TRUE(waitUntil([&] { return parent->currentIndex() >= 0; }));
    EXPECT_TRUE(sub->isChecked());
    EXPECT_EQ(parent->currentText(), "Tea (TEA)");
    form->reject();

    screen->deleteItem(green);
    ConfirmDialog* confirm = dialogOf(screen.get());
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->table()->rows().empty(); }, 5000));
    // Online the server deletes it at once: nothing is left to replay.
    EXPECT_FALSE(serverRow("SELECT id FROM categories WHERE id = 6"));
    EXPECT_EQ(replayQueue(QStringLiteral("Category")), 0);
}

// Deleting a category does not take its sub-categories along (the server
// refuses it with 409): the page says they must go first and deletes nothing.
TEST_F(MasterDataScreensTest, ACategoryWithSubCategoriesIsNotDeleted)
{
    auto screen = open<CategoryListScreen>();
    const auto rows = screen->table()->rows();
    const auto beverages = std::find_if(rows.begin(), rows.end(), [](const CategoryListRow& r) { return r.category.name == "Beverages"; });
    ASSERT_NE(beverages, rows.end());
    screen->deleteItem(*beverages);
    QString text;
    ConfirmDialog* notice = dialogOf(screen.get(), &text);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(text.contains("has sub-categories. Move them to another category or delete them first")) << text.toStdString();
    EXPECT_FALSE(notice->confirmButton()->isVisible());
    QTest::mouseClick(notice->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !notice->isVisible(); }));
    EXPECT_EQ(replayQueue(QStringLiteral("Category")), 0);
    EXPECT_EQ(screen->table()->rows().size(), rows.size());
}

// Online, a record the products still use is refused at once in the server's
// words and stays (one nobody uses goes at once: see the tree test). Offline
// the deletion is queued; when the replay is refused, the row is shown again
// instead of being lost to this computer while the server keeps it.
TEST_F(MasterDataScreensTest, DeletingARecordInUseIsRefusedOnlineAndComesBackWhenTheReplayIsRefused)
{
    checkDeletingInUse<CategoryListScreen>(
        "Category", "Bakery", [](const CategoryListRow& r) { return r.category.name.value_or(QString()); },
        "Category cannot be deleted, products use it.", "SELECT id FROM categories WHERE id = 2",
        "SELECT is_deleted_locally FROM categories_table WHERE server_id = 2");
    checkDeletingInUse<UnitListScreen>(
        "Unit", "Pieces", [](const Unit& u) { return u.actualName.value_or(QString()); },
        "Unit cannot be deleted, products use it.", "SELECT id FROM units WHERE id = 1 AND deleted_at IS NULL",
        "SELECT is_deleted_locally FROM units_table WHERE server_id = 1");
    checkDeletingInUse<BrandListScreen>(
        "Brand", "Harbour Roasters", [](const Brand& b) { return b.name; }, "Brand cannot be deleted, products use it.",
        "SELECT id FROM brands WHERE id = 1", "SELECT is_deleted_locally FROM brands_table WHERE server_id = 1");
}

// The failure texts of the category, unit and tax-rate services, as the
// screens show them: a deletion refused with 409 and no words of the
// server's own, an answer that is not the list, an update of a record gone.
TEST_F(MasterDataScreensTest, TheCatalogueServicesWordTheirFailures)
{
    CategoryService& categories = container().read(categoryServiceProvider);
    UnitService& units = container().read(unitServiceProvider);
    TaxRateService& taxRates = container().read(taxRateServiceProvider);
    struct Case {
        const char* what;
        sandbox::FaultRule fault;
        std::function<QCoro::Task<void>()> call;
        QString failure;
    };
    const auto done = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
    const Case cases[] = {
        {"a category deletion refused without a message", sandbox::FaultRule::html(1, "/categories/2", 409).onlyFor("DELETE"),
         [&] { return done(categories.remove(2)); }, "Category cannot be deleted, it might have children or be in use."},
        {"a unit deletion refused without a message", sandbox::FaultRule::html(1, "/unit/1", 409).onlyFor("DELETE"),
         [&] { return done(units.remove(1)); }, "Unit cannot be deleted, it might be in use."},
        {"a tax rate deletion refused without a message", sandbox::FaultRule::html(1, "/tax-rates/1", 409).onlyFor("DELETE"),
         [&] { return done(taxRates.remove(1)); }, "This tax rate cannot be deleted because it is in use."},
        {"a category deletion refused in the server's words", sandbox::FaultRule::fail(409, 1, "/categories/2").onlyFor("DELETE"),
         [&] { return done(categories.remove(2)); }, ""},
        {"a category list that is a page", sandbox::FaultRule::html(1, "/categories"),
         [&] { return done(categories.list()); }, "Invalid category list response format or error status."},
        {"a unit list that is a page", sandbox::FaultRule::html(1, "/unit"),
         [&] { return done(units.list()); }, "Invalid unit list response format or error status."},
        {"a tax rate list that is a page", sandbox::FaultRule::html(1, "/tax-rates"),
         [&] { return done(taxRates.list()); }, "Invalid tax rates list response."},
        {"a unit create answered 202", sandbox::FaultRule::html(1, "/unit", 202).onlyFor("POST"),
         [&] { return done(units.create(QJsonObject{{"actual_name", "Crates"}, {"short_name", "cr"}, {"allow_decimal", 0}})); },
         "Invalid create unit response format or error status."},
        {"a category update of one gone", sandbox::FaultRule::fail(404, 1, "/categories/2").onlyFor("PUT"),
         [&] { return done(categories.update(2, QJsonObject{{"name", "Bread"}, {"category_type", "product"}})); },
         "Category with ID 2 not found for update."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_->addFault(c.fault);
        QString failure;
        bool refused = false;
        try {
            awaitTask(c.call());
        } catch (const RefusedException& e) {
            failure = e.message();
            refused = true;
        } catch (const AppException& e) {
            failure = e.message();
        }
        server_->clearFaults();
        if (c.failure.isEmpty()) {
            EXPECT_FALSE(failure.isEmpty());
            EXPECT_FALSE(failure.contains("might")) << failure.toStdString();
        } else {
            EXPECT_EQ(failure, c.failure);
        }
        if (QString::fromLatin1(c.what).contains("deletion")) {
            EXPECT_TRUE(refused) << "a deletion the server answered no to is refused, never queued";
        }
    }
}

} // namespace
