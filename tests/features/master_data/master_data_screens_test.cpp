// The catalogue lists (categories, units, brands, warranties) and their forms
// on a real local database filled from the sandbox server: the rights of each
// list, every level of the category tree, the base-unit cell, the unit form's
// checks, deleting (and refusing to delete a category with sub-categories),
// and Refresh without a connection.

#include "core/sync/sync_status.h"
#include "core/database/core_dao_providers.h"
#include "core/l10n/interface_locale.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_theme.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/info_bar.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "features/brands/sync/brand_sync_steps.h"
#include "features/brands/views/brand_form_screen_desktop.h"
#include "features/brands/views/brand_list_screen_desktop.h"
#include "features/categories/providers/category_form.h"
#include "features/categories/providers/category_providers.h"
#include "features/categories/repositories/category_repository.h"
#include "features/categories/sync/category_sync_steps.h"
#include "features/categories/views/category_form_screen_desktop.h"
#include "features/categories/views/category_list_screen_desktop.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/schema/app_schema.h"
#include "core/database/queued_operation_dao.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/units/service/unit_service.h"
#include "features/units/sync/unit_sync_steps.h"
#include "features/units/views/unit_form_screen_desktop.h"
#include "features/units/views/unit_list_screen_desktop.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "features/warranties/sync/warranty_sync_steps.h"
#include "features/warranties/views/warranty_form_screen_desktop.h"
#include "features/warranties/views/warranty_list_screen_desktop.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/ui_texts.h"
#include "features/permissions_profile/profile_override.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>

namespace {

// Builds a profile as setProfile() takes it. Both keys are present even when a list is empty,
// which then means no role or no right.
QJsonObject profileOf(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

// Fixture that opens the four catalogue lists on a local database filled from the sandbox server.
// Tests choose the rights with setProfile(), get a loaded list from open(), act through its
// widgets and then compare the rows, the queue of unsent changes and the server's database. The
// two check templates hold a whole scenario each, so that several lists run through the same
// steps.
class MasterDataScreensTest : public SandboxTest
{
protected:
    MasterDataScreensTest()
    {
        // The app's full schema, as the lists read real local tables and the changes made offline
        // go into a queue kept there too.
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.connectivityService = true;
    }

    void configure(ProviderContainer& container) override
    {
        // Steps for the four record types under test. A queued change is replayed through this
        // registry, so a type left out here could not be sent.
        auto registry = std::make_unique<SyncRegistry>();
        registerUnitSyncSteps(*registry);
        registerCategorySyncSteps(*registry);
        registerBrandSyncSteps(*registry);
        registerWarrantySyncSteps(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        // The signed-in user as the sign-in leaves it: the demo administrator of business 1.
        container.overrideWithBuild(unitRepositoryProvider, [](Ref& ref) {
            // Kept by reference so that isOnline asks for the connection at each call. A test that
            // calls setConnected() halfway is then noticed by a repository built earlier.
            ProviderContainer& c = ref.container();
            UnitRepository::Context context;
            context.signedInUser = [] { return std::optional<UnitRepository::SignedInUser>({1, 1}); };
            context.isOnline = [&c] { return c.read(isConnectedProvider).value(); };
            return std::make_unique<UnitRepository>(ref.watch(unitServiceProvider), ref.watch(unitDaoProvider),
                                                    ref.watch(queuedOperationDaoProvider), std::move(context));
        });
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        // The connectivity service has to report a first value before the test sets its own. An
        // ASSERT that fails in SetUp() keeps the test body from running.
        ASSERT_TRUE(waitUntil([this] { return container().read(connectivityProvider).state().hasValue(); }, 5000));
        setConnected(true);
        // An administrator by default, so tests that are not about rights see the lists and can
        // use their actions. Those that are set a narrower profile themselves.
        setProfile(profileOf({"Admin"}, {}));
        // The local tables as the initial sync leaves them.
        awaitTask(container().read(categoryRepositoryProvider).syncAndCache());
        // Each table must have rows before a test starts, since open() waits for a list that is
        // not empty.
        awaitTask(container().read(unitRepositoryProvider).syncAndCache());
        awaitTask(container().read(brandRepositoryProvider).syncAndCache());
        awaitTask(container().read(warrantyRepositoryProvider).syncAndCache());
    }

    // Can also be called with a screen on show: the warranty form test changes the rights under an
    // open list.
    void setProfile(QJsonObject profile)
    {
        overrideUserAuthProfile(container(), profile);
    }

    // Opens a list and waits until it is settled: refused, or a table with at least one row.
    // Callers may therefore use rows().front() on a table. A list that stays empty fails after
    // eight seconds. The caller owns the screen, and the forms and dialogs it opens are found
    // among its children.
    template <class Screen>
    std::unique_ptr<Screen> open()
    {
        auto screen = std::make_unique<Screen>(container());
        screen->resize(1200, 700);
        screen->show();
        EXPECT_TRUE(waitUntil([&] {
            const QString state = screen->stateName();
            return state == "denied" || (state == "table" && !screen->table()->rows().empty());
        }, 8000)) << screen->stateName().toStdString();
        return screen;
    }

    // The add form of `Screen`: the focus is in `firstBox`, typing lands
    // there and Enter does not cancel; Cancel and submit end the tab order.
    template <class Screen, class Form>
    void checkFirstFocus(CustomTextFormBox* (Form::*firstBox)() const)
    {
        // Four forms run through the same lines, so a failure has to say which one it was.
        SCOPED_TRACE(typeid(Form).name());
        auto screen = open<Screen>();
        screen->navigateToForm(std::nullopt);
        // The form can be freed once it closes. The QPointer then turns null, which the end of
        // this check relies on.
        QPointer<Form> form = screen->template findChild<Form*>();
        ASSERT_TRUE(form);
        ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
        // Asks the form for its focus widget and not the application, so the answer does not
        // depend on the window being the active one.
        QWidget* focused = form->focusWidget();
        ASSERT_EQ(focused, ((*form).*firstBox)()->lineEdit());
        QTest::keyClicks(focused, "Typed");
        EXPECT_EQ(((*form).*firstBox)()->text(), "Typed");
        // Cancel is followed directly by submit, so neither button stands between the fields.
        EXPECT_EQ(form->cancelButton()->nextInFocusChain(), form->submitButton());
        bool cancelled = false;
        QObject::connect(form.data(), &QDialog::rejected, [&cancelled] { cancelled = true; });
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_FALSE(cancelled);
        // Enter may have started a save. It is over when the form has closed and been freed, or
        // when its submit button can be used again.
        waitUntil([&] { return !form || form->submitButton()->isEnabled(); });
        // A form still open, for example one refused for a missing field, is closed here so that
        // it does not outlive the check.
        if (form)
            form->reject();
    }

    // Deleting the record `name` of `Screen`, which the server refuses with
    // `refusal`: online at once; offline queued, hidden, and shown again once
    // the replay is refused. `serverCheck` finds it on the server, `hiddenHere`
    // reads its local deletion flag.
    template <class Screen, class NameOf>
    void checkDeletingInUse(const QString& entity, const QString& name, NameOf nameOf, const QString& refusal,
                            const std::string& serverCheck, const QString& hiddenHere)
    {
        SCOPED_TRACE(entity.toStdString());
        // The scenario runs for several lists in one test, so it sets its own starting state
        // instead of trusting the call before it.
        setConnected(true);
        ASSERT_TRUE(waitUntil([&] { return container().read(isConnectedProvider).value(); }, 5000));
        auto screen = open<Screen>();
        // Looks at the rows the table holds at the time of the call, so it can be asked again and
        // again while waiting for a change.
        auto listed = [&] {
            for (const auto& r : screen->table()->rows())
                if (nameOf(r) == name)
                    return true;
            return false;
        };
        // Asks for the deletion and presses the confirming button. The steps after it run in the
        // background, which is why each use is followed by a wait.
        auto confirmDelete = [&] {
            for (const auto& r : screen->table()->rows())
                if (nameOf(r) == name)
                    screen->deleteItem(r);
            ConfirmDialog* dialog = dialogOf(screen.get());
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        };
        // The queued changes of this record type. From here on open() means this function and no
        // longer the member template that built the screen above.
        auto open = [&] {
            QList<QueuedOperation> out;
            for (const QueuedOperation& op : awaitTask(container().read(queuedOperationDaoProvider).getPendingOperations()))
                if (op.entityType == entity)
                    out << op;
            return out;
        };
        // Reads the deletion flag from the local table itself, so it tells a hidden record from
        // one that is merely missing in the list.
        auto hidden = [&] {
            auto read = [](Connection& c, const QString& sql) { return c.scalar(sql)->toInt64(); };
            return awaitTask(db().run(read, hiddenHere)) != 0;
        };

        ASSERT_TRUE(listed()) << name.toStdString();
        confirmDelete();
        // Online the refusal has to reach the user, in an error bar that contains the server's own
        // words.
        EXPECT_TRUE(waitUntil([&] {
            for (InfoBar* bar : screen->template findChildren<InfoBar*>())
                if (bar->severity() == InfoBarSeverity::error && bar->message().contains(refusal))
                    return true;
            return false;
        }, 8000));
        // A refused deletion must not stay in the queue, or it would be sent again at the next
        // sync.
        EXPECT_TRUE(open().isEmpty());
        EXPECT_TRUE(listed());
        EXPECT_TRUE(serverRow(serverCheck).has_value());

        setConnected(false);
        // The change of connection arrives by way of the providers. Deleting before it is seen
        // would still take the online path.
        ASSERT_TRUE(waitUntil([&] { return !container().read(isConnectedProvider).value(); }, 5000));
        confirmDelete();
        EXPECT_TRUE(waitUntil([&] { return !listed(); }, 8000));
        const QList<QueuedOperation> queued = open();
        // Just one entry: the refused attempt made online left none behind.
        ASSERT_EQ(queued.size(), 1);
        EXPECT_TRUE(hidden());

        // The replay: the server says no, and the record is back here.
        QString replayed;
        // The refusal comes out of the replay as an exception. Its text is kept so that it can be
        // compared below; with no exception the text stays empty and the check fails.
        try {
            handleQueued(queued.front());
        } catch (const std::exception& e) {
            replayed = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(replayed.contains(refusal)) << replayed.toStdString();
        // The flag is cleared by the replay itself, before the list has been told to read again.
        EXPECT_FALSE(hidden());
        // The sync that ran the replay ends: the open list shows the record
        // again instead of the copy read while it was hidden.
        container().read(syncStatusProvider).set(SyncStatus::failed);
        EXPECT_TRUE(waitUntil([&] { return listed(); }, 8000));
        EXPECT_TRUE(serverRow(serverCheck).has_value());
        // Leaves the connection as it was found, for the next list that runs through here.
        setConnected(true);
    }

    // The visible confirmation of `screen`, with its text.
    static ConfirmDialog* dialogOf(QWidget* screen, QString* text = nullptr)
    {
        ConfirmDialog* dialog = nullptr;
        waitUntil([&] {
            // Closed dialogs can still be among the children, so just a visible one counts. If
            // none appears before the wait runs out, the result is null.
            for (ConfirmDialog* d : screen->findChildren<ConfirmDialog*>())
                if (d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        // The text is optional, and it is left alone when no dialog was found.
        if (dialog && text)
            *text = dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text();
        return dialog;
    }
};

// What a user sees of one list: the add button, whether the list shows, and
// the row menu of its first row.
struct Seen {
    bool add;
    QString state;
    QStringList menu;
    // Lets one EXPECT_EQ compare button, state and menu together.
    bool operator==(const Seen&) const = default;
};

template <class Screen>
Seen seen(Screen& screen)
{
    Seen out{screen.addButton()->isVisible(), screen.stateName(), {}};
    // A denied list has no row to ask for a menu, so its menu stays empty. For a table, open() has
    // already made sure of a first row.
    if (out.state == "table")
        for (const auto& a : screen.rowMenu(screen.table()->rows().front()))
            out.menu << a.text;
    return out;
}

TEST_F(MasterDataScreensTest, EachListFollowsTheRightsOfItsPaneEntry)
{
    struct List {
        QString prefix; // "unit" ...; warranties go by the product rights
        // Opens a new screen at each call, so it is built under the profile set just before.
        std::function<Seen()> open;
    };
    // The screen is a temporary that lives until the end of the return statement. seen() copies
    // what it needs into its result, so nothing points into the destroyed screen.
    const List lists[] = {
        {"category", [this] { return seen(*open<CategoryListScreenDesktop>()); }},
        {"unit", [this] { return seen(*open<UnitListScreenDesktop>()); }},
        {"brand", [this] { return seen(*open<BrandListScreenDesktop>()); }},
        {"product", [this] { return seen(*open<WarrantyListScreenDesktop>()); }},
    };
    struct Case {
        QStringList roles;
        QStringList rights; // suffixes of the list's prefix
        Seen expected;
    };
    // The right to create is enough to see the list, but gives no row menu; editing and deleting
    // each add their own entry. Without view or create the list is denied, even to someone who may
    // edit and delete.
    const Case cases[] = {
        {{"Admin"}, {}, {true, "table", {"Edit", "Delete"}}},
        {{}, {"view"}, {false, "table", {}}},
        {{}, {"create"}, {true, "table", {}}},
        {{}, {"view", "update"}, {false, "table", {"Edit"}}},
        {{}, {"view", "delete"}, {false, "table", {"Delete"}}},
        {{}, {"update", "delete"}, {false, "denied", {}}}, // neither view nor create: no list
        {{"Cashier"}, {}, {false, "denied", {}}},
    };
    // Seven cases for each of four lists. For units, {"view", "update"} becomes "unit.view" and
    // "unit.update", and "brand.view" is added as a right that must have no effect.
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
    auto screen = open<WarrantyListScreenDesktop>();
    // With the right to view alone, neither adding nor editing may bring up a form, so both are
    // tried before looking for one.
    screen->navigateToForm(std::nullopt);
    screen->navigateToForm(screen->table()->rows().front());
    EXPECT_EQ(screen->findChild<WarrantyFormScreenDesktop*>(), nullptr);

    setProfile(profileOf({}, {"product.view", "product.update"}));
    // The new profile has to be loaded first, or the calls below would be judged without it.
    ASSERT_TRUE(waitUntil([&] { return container().read(userAuthProfileProvider).state().hasValue(); }));
    // The right to update opens an existing record and not an empty form, so this call must still
    // do nothing.
    screen->navigateToForm(std::nullopt);
    EXPECT_EQ(screen->findChild<WarrantyFormScreenDesktop*>(), nullptr);
    screen->navigateToForm(screen->table()->rows().front());
    auto* form = screen->findChild<WarrantyFormScreenDesktop*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameBox()->text(), screen->table()->rows().front().name);
    form->reject();
}

// Each form opens with the focus in its first field: what is typed lands
// there, and Enter submits the form instead of pressing Cancel (which the
// buttons, made before the fields, would otherwise lead the tab order with).
TEST_F(MasterDataScreensTest, EachFormOpensWithTheFocusInItsFirstField)
{
    checkFirstFocus<CategoryListScreenDesktop>(&CategoryFormScreenDesktop::nameBox);
    checkFirstFocus<UnitListScreenDesktop>(&UnitFormScreenDesktop::actualNameBox);
    checkFirstFocus<BrandListScreenDesktop>(&BrandFormScreenDesktop::nameBox);
    checkFirstFocus<WarrantyListScreenDesktop>(&WarrantyFormScreenDesktop::nameBox);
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
    // Created without a connection, so it has no server id yet and its id is 0.
    const Category parent = awaitTask(repository.create(CategoryForm::dataMap({"Walk Top", "", "", false, std::nullopt})));
    ASSERT_EQ(parent.id, 0);
    // One operation was waiting and has now been sent. The server knows the parent from here on,
    // while the `parent` object in this test still has id 0.
    ASSERT_EQ(replayQueue(QStringLiteral("Category")), 1);
    const std::optional<QJsonObject> sent = serverRow("SELECT id FROM categories WHERE name = 'Walk Top'");
    ASSERT_TRUE(sent.has_value());
    const qint64 serverId = sent->value("id").toInteger();

    // The parent as the form's list still has it: no server id.
    const Category child = awaitTask(repository.create(CategoryForm::dataMap({"Walk Child", "", "", true, parent})));
    // The repository looked up the id the parent has by now instead of storing the outdated one it
    // was given.
    EXPECT_EQ(child.parentId, serverId);
    const QList<Category> tree = awaitTask(repository.getTaxonomies(QStringLiteral("product")));
    const auto top = std::find_if(tree.begin(), tree.end(), [](const Category& c) { return c.name == "Walk Top"; });
    ASSERT_NE(top, tree.end());
    ASSERT_EQ(top->subCategories.size(), 1);
    EXPECT_EQ(top->subCategories.front().name, "Walk Child");
    // The child must appear under its parent alone. An unresolved parent id would leave it outside
    // that branch.
    EXPECT_FALSE(std::any_of(tree.begin(), tree.end(), [](const Category& c) { return c.name == "Walk Child"; }));
    ASSERT_EQ(replayQueue(QStringLiteral("Category")), 1);
    // Looked up with the parent's id, so this also shows that the replay sent the right one.
    EXPECT_TRUE(serverRow("SELECT id FROM categories WHERE name = 'Walk Child' AND parent_id = ?", {serverId}).has_value());
}

TEST_F(MasterDataScreensTest, TheCategoryListShowsEveryLevelOfTheTree)
{
    auto screen = open<CategoryListScreenDesktop>();
    QStringList names;
    for (const CategoryListRow& r : screen->table()->rows())
        names << CategoryListScreenDesktop::nameText(r);
    // The tree is laid out depth first, with "-- " for each level: Green Tea lies below Tea, which
    // lies below Beverages, and so gets two.
    EXPECT_EQ(names, (QStringList{"Bakery", "Beverages", "-- Coffee", "-- Tea", "-- -- Green Tea", "Clothing"}));

    // The third level is searched, edited and deleted like any other.
    QTest::keyClicks(screen->searchBox(), "green");
    ASSERT_TRUE(waitUntil([&] { return screen->table()->rows().size() == 1u; }));
    // A copy, since the row is used again for the deletion, after which the table no longer holds
    // it.
    const CategoryListRow green = screen->table()->rows().front();
    // Depth counts from 0 at the top level, so the third level is 2.
    EXPECT_EQ(green.depth, 2);
    screen->navigateToForm(green);
    auto* form = screen->findChild<CategoryFormScreenDesktop*>();
    ASSERT_NE(form, nullptr);
    // The parents are loaded after the form is shown, so the selection is waited for before it is
    // read.
    ASSERT_TRUE(waitUntil([&] { return form->parentBox()->currentIndex() >= 0; }));
    EXPECT_TRUE(form->subCategoryBox()->isChecked());
    EXPECT_EQ(form->parentBox()->currentText(), "Tea (TEA)");
    form->reject();

    screen->deleteItem(green);
    ConfirmDialog* confirm = dialogOf(screen.get());
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    // The search text is still "green", so the list is empty once that one record is gone; the
    // other categories are just filtered out.
    ASSERT_TRUE(waitUntil([&] { return screen->table()->rows().empty(); }, 5000));
    // Online the server deletes it at once: nothing is left to replay.
    EXPECT_FALSE(serverRow("SELECT id FROM categories WHERE id = 6"));
    EXPECT_EQ(replayQueue(QStringLiteral("Category")), 0);
}

// Deleting a category does not take its sub-categories along (the server
// refuses it with 409): the page says they must go first and deletes nothing.
TEST_F(MasterDataScreensTest, ACategoryWithSubCategoriesIsNotDeleted)
{
    auto screen = open<CategoryListScreenDesktop>();
    // A copy of the rows: the iterator found below stays valid whatever the table does, and the
    // size serves for the comparison at the end.
    const auto rows = screen->table()->rows();
    const auto beverages = std::find_if(rows.begin(), rows.end(), [](const CategoryListRow& r) { return r.category.name == "Beverages"; });
    ASSERT_NE(beverages, rows.end());
    screen->deleteItem(*beverages);
    QString text;
    ConfirmDialog* notice = dialogOf(screen.get(), &text);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(text.contains("has sub-categories. Move them to another category or delete them first")) << text.toStdString();
    // The notice uses the same dialog class as a confirmation, but with the confirming button
    // hidden: there is nothing to agree to.
    EXPECT_FALSE(notice->confirmButton()->isVisible());
    QTest::mouseClick(notice->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !notice->isVisible(); }));
    // Nothing was queued either, so no later sync can delete the category after all.
    EXPECT_EQ(replayQueue(QStringLiteral("Category")), 0);
    EXPECT_EQ(screen->table()->rows().size(), rows.size());
}

// Online, a record the products still use is refused at once in the server's
// words and stays (one nobody uses goes at once: see the tree test). Offline
// the deletion is queued; when the replay is refused, the row is shown again
// instead of being lost to this computer while the server keeps it.
TEST_F(MasterDataScreensTest, DeletingARecordInUseIsRefusedOnlineAndComesBackWhenTheReplayIsRefused)
{
    checkDeletingInUse<CategoryListScreenDesktop>(
        "Category", "Bakery", [](const CategoryListRow& r) { return r.category.name.value_or(QString()); },
        "Category cannot be deleted, products use it.", "SELECT id FROM categories WHERE id = 2",
        "SELECT is_deleted_locally FROM categories_table WHERE server_id = 2");
    // The server query for units also asks for an empty deleted_at, because a unit's row can be
    // marked as deleted and still be there.
    checkDeletingInUse<UnitListScreenDesktop>(
        "Unit", "Pieces", [](const Unit& u) { return u.actualName.value_or(QString()); },
        "Unit cannot be deleted, products use it.", "SELECT id FROM units WHERE id = 1 AND deleted_at IS NULL",
        "SELECT is_deleted_locally FROM units_table WHERE server_id = 1");
    checkDeletingInUse<BrandListScreenDesktop>(
        "Brand", "Harbour Roasters", [](const Brand& b) { return b.name; }, "Brand cannot be deleted, products use it.",
        "SELECT id FROM brands WHERE id = 1", "SELECT is_deleted_locally FROM brands_table WHERE server_id = 1");
}

// A "Dozen" based on "Pieces", with the parts that may be missing left to the caller. The base is
// filled in along with its id because the cell shows the name of the base unit.
Unit unitWithBase(std::optional<double> multiplier, std::optional<QString> baseShort = QStringLiteral("pc"))
{
    Unit base;
    base.id = 1;
    base.actualName = QStringLiteral("Pieces");
    base.shortName = baseShort;
    Unit u;
    u.actualName = QStringLiteral("Dozen");
    u.baseUnitId = 1;
    u.baseUnitMultiplier = multiplier;
    u.baseUnit = std::make_shared<const Unit>(base);
    return u;
}

TEST(UnitListTexts, TheBaseUnitCell)
{
    struct Case {
        Unit unit;
        QString expected;
    };
    Unit plain;
    plain.actualName = QStringLiteral("Pieces");
    // A missing factor counts as 1, so nullopt reads "1.0", and whole factors keep one decimal: 12
    // gives "12.0". Without a short name the base unit's full name is shown, and a unit without a
    // base has an empty cell.
    const Case cases[] = {
        {unitWithBase(12), "1 Dozen = 12.0 pc"},
        {unitWithBase(std::nullopt), "1 Dozen = 1.0 pc"},
        {unitWithBase(0.5), "1 Dozen = 0.5 pc"},
        {unitWithBase(12, std::nullopt), "1 Dozen = 12.0 Pieces"},
        {plain, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitListScreenDesktop::baseUnitText(c.unit), c.expected);
}

TEST_F(MasterDataScreensTest, TheUnitListAndFormWithABaseUnit)
{
    auto screen = open<UnitListScreenDesktop>();
    QStringList cells;
    // The same text function as in the test above, now fed with units that came from the server,
    // where the short name of the base is "Pc(s)".
    for (const Unit& u : screen->table()->rows())
        cells << UnitListScreenDesktop::baseUnitText(u);
    EXPECT_TRUE(cells.contains("1 Dozen = 12.0 Pc(s)")) << cells.join('|').toStdString();

    screen->navigateToForm(std::nullopt);
    // The form frees itself after a successful save. With a plain pointer the check for that at
    // the end could not be made.
    QPointer<UnitFormScreenDesktop> form = screen->findChild<UnitFormScreenDesktop*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
    QTest::keyClicks(form->actualNameBox()->lineEdit(), "Half");
    QTest::keyClicks(form->shortNameBox()->lineEdit(), "hf");
    form->defineBaseBox()->setChecked(true);
    // The base units are loaded in the background, so the entry can be looked for once the box has
    // some.
    ASSERT_TRUE(waitUntil([&] { return form->baseUnitBox()->count() > 0; }));
    const int pieces = form->baseUnitBox()->findText("Pieces (Pc(s))");
    ASSERT_GE(pieces, 0);
    form->baseUnitBox()->setCurrentIndex(pieces);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the signal is sent by hand for code that listens to it.
    emit form->baseUnitBox()->activated(pieces);
    // Zero, a negative number and text that is no number. None may be saved, as the factor has to
    // be above zero.
    for (const char* refused : {"0", "-2", "x"}) {
        form->multiplierBox()->setText(QString::fromLatin1(refused));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !form->errorText().isEmpty(); })) << refused;
        EXPECT_EQ(form->multiplierBox()->errorText(), "Please enter a valid number greater than zero.") << refused;
        EXPECT_EQ(form->errorText(), "Please correct the errors in the form.");
        EXPECT_NE(form->result(), QDialog::Accepted);
    }
    form->multiplierBox()->setText("0.5");
    // Follows the typed short name "hf" and the factor at once, before anything is saved.
    EXPECT_EQ(form->helpLabel()->text(), "Meaning: 1 hf = 0.5 Pc(s)");
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // The list has to show the new unit without a manual refresh, with its base resolved into the
    // cell text.
    ASSERT_TRUE(waitUntil([&] {
        for (const Unit& u : screen->table()->rows())
            if (u.actualName == "Half")
                return UnitListScreenDesktop::baseUnitText(u) == "1 Half = 0.5 Pc(s)";
        return false;
    }, 5000));
    EXPECT_EQ(form, nullptr); // closed with true, then freed
    // The save was written locally and queued. This replay sends that one entry, and the server's
    // row is checked after it.
    EXPECT_EQ(replayQueue(QStringLiteral("Unit")), 1);
    EXPECT_TRUE(serverRow("SELECT id FROM units WHERE actual_name = 'Half' AND base_unit_id = 1 AND base_unit_multiplier = 0.5"));
}

TEST_F(MasterDataScreensTest, RefreshWithoutAConnectionKeepsTheRows)
{
    auto screen = open<BrandListScreenDesktop>();
    const size_t rows = screen->table()->rows().size();
    // The requests are dropped while the app still counts as connected, so the refresh really
    // tries and fails. The fault stays until it is cleared at the end.
    server_->addFault(sandbox::FaultRule::drop(-1));
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    // The wait is for the error bar, the sign that the refresh has given up; the rows are compared
    // after that and not in the middle of the attempt.
    ASSERT_TRUE(waitUntil([&] {
        for (InfoBar* bar : screen->findChildren<InfoBar*>())
            if (bar->severity() == InfoBarSeverity::error)
                return true;
        return false;
    }, 20000));
    EXPECT_EQ(screen->table()->rows().size(), rows);
    server_->clearFaults();
}

TEST_F(MasterDataScreensTest, BrandAndWarrantyFormsSaveOfflineFirst)
{
    auto brands = open<BrandListScreenDesktop>();
    brands->navigateToForm(std::nullopt);
    auto* brand = brands->findChild<BrandFormScreenDesktop*>();
    ASSERT_NE(brand, nullptr);
    // An empty form is submitted first, to see the message at the name field.
    QTest::mouseClick(brand->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return brand->nameBox()->errorText().has_value(); }));
    EXPECT_EQ(brand->errorText(), ""); // the brand form shows no error of its own
    QTest::keyClicks(brand->nameBox()->lineEdit(), "Acme");
    QTest::mouseClick(brand->submitButton(), Qt::LeftButton);
    // The row shows up through the local save, without waiting for the server; what the server
    // holds is checked at the end of the test.
    ASSERT_TRUE(waitUntil([&] {
        for (const Brand& b : brands->table()->rows())
            if (b.name == "Acme")
                return true;
        return false;
    }, 5000));

    auto warranties = open<WarrantyListScreenDesktop>();
    warranties->navigateToForm(std::nullopt);
    auto* warranty = warranties->findChild<WarrantyFormScreenDesktop*>();
    ASSERT_NE(warranty, nullptr);
    EXPECT_EQ(warranty->durationTypeBox()->currentText(), "Days");
    QTest::keyClicks(warranty->nameBox()->lineEdit(), "Care");
    // A number, but not a whole one. The name is already valid, so the duration is what holds the
    // form back.
    QTest::keyClicks(warranty->durationBox()->lineEdit(), "1.5");
    QTest::mouseClick(warranty->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !warranty->errorText().isEmpty(); }));
    EXPECT_EQ(warranty->durationBox()->errorText(), "Please enter a valid whole number for duration.");
    // The blanks around the 2 are dropped, as the server's row with duration 2 shows.
    warranty->durationBox()->setText(" 2 ");
    // The entry after "Days", which the server stores as 'months' and the list shows as "2
    // Months".
    warranty->durationTypeBox()->setCurrentIndex(1);
    QTest::mouseClick(warranty->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        for (const Warranty& w : warranties->table()->rows())
            if (w.name == "Care")
                return w.calculatedDurationDisplay() == "2 Months";
        return false;
    }, 5000));
    // Queued and sent by the sync the save asked for (or replayed here).
    replayQueue(QStringLiteral("Brand"));
    replayQueue(QStringLiteral("Warranty"));
    // How many entries were replayed is not checked, since a background sync may have sent them
    // before. What counts is that the rows arrive.
    EXPECT_TRUE(waitUntil([&] { return serverRow("SELECT id FROM brands WHERE name = 'Acme'").has_value(); }, 5000));
    EXPECT_TRUE(waitUntil([&] {
        return serverRow("SELECT id FROM warranties WHERE name = 'Care' AND duration = 2 AND duration_type = 'months'").has_value();
    }, 5000));
}

// In Arabic the lists' column titles and the forms' choices read Arabic; and
// right to left a sub-category's dashes stay at the start of its name.
TEST_F(MasterDataScreensTest, ListsAndFormsInArabicLeaveNoEnglish)
{
    // Locale and layout direction apply to the whole process, so they are set before the lists are
    // built and put back at the end.
    QLocale::setDefault(l10n::interfaceLocale(u"ar"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Reports the texts themselves, one to a line, so a failure names what was left in English.
    auto expectArabic = [](QWidget* w, const char* what) {
        const QStringList left = englishLeftIn(w);
        EXPECT_TRUE(left.isEmpty()) << what << "\n" << left.join(QLatin1Char('\n')).toStdString();
    };
    auto categories = open<CategoryListScreenDesktop>();
    expectArabic(categories.get(), "categories");
    // The right-to-left mark in front is what keeps the dashes at the start: they have no
    // direction of their own. Top-level names have no dashes and are passed over.
    for (const CategoryListRow& r : categories->table()->rows())
        if (r.depth > 0)
            EXPECT_TRUE(CategoryListScreenDesktop::nameText(r, Qt::RightToLeft).startsWith(QStringLiteral("\u200F-- ")));
    auto units = open<UnitListScreenDesktop>();
    expectArabic(units.get(), "units");
    auto warranties = open<WarrantyListScreenDesktop>();
    expectArabic(warranties.get(), "warranties");
    WarrantyFormScreenDesktop warranty(container(), std::nullopt);
    warranty.show();
    // A Latin letter in a choice means that it was not translated.
    for (int i = 0; i < warranty.durationTypeBox()->count(); ++i)
        EXPECT_FALSE(warranty.durationTypeBox()->itemText(i).contains(QRegularExpression("[A-Za-z]")))
            << warranty.durationTypeBox()->itemText(i).toStdString();
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace

namespace {

// Renders each list and form to PNG for a look by eye (light, dark, Arabic):
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_master_data_screens --gtest_filter=*Screenshots*
TEST_F(MasterDataScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Sets language and direction on a finished widget, gives it 300 ms of event loop to lay
    // itself out and paint, and saves it as name_theme_language.png.
    auto shoot = [&](QWidget* w, const QString& name, const QString& theme, const char* lang) {
        const QLocale locale{QString::fromLatin1(lang)};
        w->setLocale(locale);
        w->setLayoutDirection(locale.textDirection());
        waitUntil([] { return false; }, 300);
        w->grab().save(QStringLiteral("%1/%2_%3_%4.png").arg(out, name, theme, QString::fromLatin1(lang)));
    };
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const char* lang : {"en", "ar"}) {
            auto categories = open<CategoryListScreenDesktop>();
            shoot(categories.get(), "categories", theme, lang);
            // The fifth row, index 4, is "Green Tea" in the order the tree test expects. A
            // third-level category fills the form's parent field.
            const CategoryListRow green = categories->table()->rows()[4];
            CategoryFormScreenDesktop category(container(), green.category);
            category.show();
            waitUntil([&] { return category.parentBox()->currentIndex() >= 0; });
            shoot(&category, "category_form", theme, lang);

            auto units = open<UnitListScreenDesktop>();
            shoot(units.get(), "units", theme, lang);
            Unit dozen;
            for (const Unit& u : units->table()->rows())
                if (u.actualName == "Dozen")
                    dozen = u;
            UnitFormScreenDesktop unit(container(), dozen);
            unit.show();
            // The base unit is selected once its list has loaded. Without the wait the picture
            // could show an empty box.
            waitUntil([&] { return unit.baseUnitBox()->currentIndex() >= 0; });
            shoot(&unit, "unit_form", theme, lang);

            auto brands = open<BrandListScreenDesktop>();
            shoot(brands.get(), "brands", theme, lang);
            BrandFormScreenDesktop brand(container(), std::nullopt);
            brand.show();
            // Submitted empty on purpose, so the picture shows the form with its error message.
            QTest::mouseClick(brand.submitButton(), Qt::LeftButton);
            shoot(&brand, "brand_form", theme, lang);

            auto warranties = open<WarrantyListScreenDesktop>();
            shoot(warranties.get(), "warranties", theme, lang);
            WarrantyFormScreenDesktop warranty(container(), warranties->table()->rows().front());
            warranty.show();
            shoot(&warranty, "warranty_form", theme, lang);
        }
    }
    // Back to the light theme, which the tests after this one would otherwise not get.
    AppTheme::apply(*app, false);
}

} // namespace
