#pragma once

// The fixture of the catalogue screens' suites (categories, units, brands,
// warranties): a real local database filled from the sandbox server, the
// user's rights, and helpers that open a list or form and check it.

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
#include "features/brands/views/brands.h"
#include "features/categories/providers/category_providers.h"
#include "features/categories/repositories/category_repository.h"
#include "features/categories/sync/category_sync_steps.h"
#include "features/categories/views/categories.h"
#include "core/catalogue/views/catalogue_form_dialog.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/schema/app_schema.h"
#include "core/database/queued_operation_dao.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/units/views/units.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "features/warranties/providers/warranty_providers.h"
#include "core/forms/form_field_grid.h"
#include "features/warranties/views/warranties.h"
#include "test_support/list_screens.h"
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


inline QJsonObject profileOf(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

class MasterDataScreensTest : public SandboxTest
{
protected:
    MasterDataScreensTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.connectivityService = true;
    }

    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerUnitSyncSteps(*registry);
        registerCategorySyncSteps(*registry);
        registerBrandSyncSteps(*registry);
        registerWarrantySyncSteps(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        // The signed-in user as the sign-in leaves it: the demo administrator of business 1.
        container.overrideWithBuild(unitRepositoryProvider, [](Ref& ref) {
            ProviderContainer& c = ref.container();
            return std::make_unique<UnitRepository>(ref.watch(unitServiceProvider), ref.watch(unitDaoProvider),
                                                    ref.watch(queuedOperationDaoProvider), std::function<void()>(),
                                                    [&c] { return c.read(isConnectedProvider).value(); },
                                                    [] { return std::optional<entity_kit::SignedInUser>({1, 1}); });
        });
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        ASSERT_TRUE(waitUntil([this] { return container().read(connectivityProvider).state().hasValue(); }, 5000));
        setConnected(true);
        setProfile(profileOf({"Admin"}, {}));
        // The local tables as the initial sync leaves them.
        awaitTask(container().read(categoryRepositoryProvider).syncAndCache());
        awaitTask(container().read(unitRepositoryProvider).syncAndCache());
        awaitTask(container().read(brandRepositoryProvider).syncAndCache());
        awaitTask(container().read(warrantyRepositoryProvider).syncAndCache());
    }

    void setProfile(QJsonObject profile)
    {
        overrideUserAuthProfile(container(), profile);
    }

    // The declarations the catalogue lists open on, by their screen.
    static CatalogueList<Brand> declared(std::type_identity<BrandListScreen>) { return brandList(); }
    static CatalogueList<Warranty> declared(std::type_identity<WarrantyListScreen>) { return warrantyList(); }
    static CatalogueList<Unit> declared(std::type_identity<UnitListScreen>) { return unitList(); }
    static CatalogueList<CategoryListRow> declared(std::type_identity<CategoryListScreen>) { return categoryList(); }

    // A screen of its own class, or a catalogue list over its declaration.
    template <class Screen>
    std::unique_ptr<Screen> open()
    {
        if constexpr (requires { declared(std::type_identity<Screen>{}); })
            return openListScreen<Screen>(container(), QSize(1200, 700), declared(std::type_identity<Screen>{}));
        else
            return openListScreen<Screen>(container(), QSize(1200, 700));
    }

    // The add form of `Screen`: the focus is in `firstBox`, typing lands
    // there (also after Enter on the blank form) and Enter does not cancel;
    // Cancel and submit end the tab order.
    template <class Screen, class Form>
    void checkFirstFocus(CustomTextFormBox* (Form::*firstBox)() const)
    {
        checkFirstFocusOf<Screen, Form>([firstBox](const Form& f) { return (f.*firstBox)(); });
    }
    template <class Screen, class Form>
    void checkFirstFocusOf(std::function<CustomTextFormBox*(const Form&)> firstBox)
    {
        SCOPED_TRACE(typeid(Form).name());
        auto screen = open<Screen>();
        screen->navigateToForm(std::nullopt);
        QPointer<Form> form = screen->template findChild<Form*>();
        ASSERT_TRUE(form);
        ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
        QWidget* focused = form->focusWidget();
        ASSERT_EQ(focused, firstBox(*form)->lineEdit());
        // Enter on the blank required field: the form stays and the focus
        // comes back to the field that failed, so typing goes on there.
        QTest::keyClick(focused, Qt::Key_Return);
        ASSERT_TRUE(form && form->isVisible());
        EXPECT_EQ(form->focusWidget(), firstBox(*form)->lineEdit());
        QTest::keyClicks(focused, "Typed");
        EXPECT_EQ(firstBox(*form)->text(), "Typed");
        EXPECT_EQ(form->cancelButton()->nextInFocusChain(), form->submitButton());
        bool cancelled = false;
        QObject::connect(form.data(), &QDialog::rejected, [&cancelled] { cancelled = true; });
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_FALSE(cancelled);
        waitUntil([&] { return !form || form->submitButton()->isEnabled(); });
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
        setConnected(true);
        ASSERT_TRUE(waitUntil([&] { return container().read(isConnectedProvider).value(); }, 5000));
        auto screen = open<Screen>();
        auto listed = [&] {
            for (const auto& r : screen->table()->rows())
                if (nameOf(r) == name)
                    return true;
            return false;
        };
        auto confirmDelete = [&] {
            for (const auto& r : screen->table()->rows())
                if (nameOf(r) == name)
                    screen->deleteItem(r);
            ConfirmDialog* dialog = dialogOf(screen.get());
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        };
        auto open = [&] {
            QList<QueuedOperation> out;
            for (const QueuedOperation& op : awaitTask(container().read(queuedOperationDaoProvider).getPendingOperations()))
                if (op.entityType == entity)
                    out << op;
            return out;
        };
        auto hidden = [&] {
            auto read = [](Connection& c, const QString& sql) { return c.scalar(sql)->toInt64(); };
            return awaitTask(db().run(read, hiddenHere)) != 0;
        };

        ASSERT_TRUE(listed()) << name.toStdString();
        confirmDelete();
        EXPECT_TRUE(waitUntil([&] {
            for (InfoBar* bar : screen->template findChildren<InfoBar*>())
                if (bar->severity() == InfoBarSeverity::error && bar->message().contains(refusal))
                    return true;
            return false;
        }, 8000));
        EXPECT_TRUE(open().isEmpty());
        EXPECT_TRUE(listed());
        EXPECT_TRUE(serverRow(serverCheck).has_value());

        setConnected(false);
        ASSERT_TRUE(waitUntil([&] { return !container().read(isConnectedProvider).value(); }, 5000));
        confirmDelete();
        EXPECT_TRUE(waitUntil([&] { return !listed(); }, 8000));
        const QList<QueuedOperation> queued = open();
        ASSERT_EQ(queued.size(), 1);
        EXPECT_TRUE(hidden());

        // The replay: the server says no, and the record is back here.
        QString replayed;
        try {
            handleQueued(queued.front());
        } catch (const std::exception& e) {
            replayed = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(replayed.contains(refusal)) << replayed.toStdString();
        EXPECT_FALSE(hidden());
        // The sync that ran the replay ends: the open list shows the record
        // again instead of the copy read while it was hidden.
        container().read(syncStatusProvider).set(SyncStatus::failed);
        EXPECT_TRUE(waitUntil([&] { return listed(); }, 8000));
        EXPECT_TRUE(serverRow(serverCheck).has_value());
        setConnected(true);
    }

    // The visible confirmation of `screen`, with its text.
    static ConfirmDialog* dialogOf(QWidget* screen, QString* text = nullptr)
    {
        ConfirmDialog* dialog = nullptr;
        waitUntil([&] {
            for (ConfirmDialog* d : screen->findChildren<ConfirmDialog*>())
                if (d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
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
    bool operator==(const Seen&) const = default;
};

template <class Screen>
Seen seen(Screen& screen)
{
    Seen out{screen.addButton()->isVisible(), screen.stateName(), {}};
    if (out.state == "table")
        for (const auto& a : screen.rowMenu(screen.table()->rows().front()))
            out.menu << a.text;
    return out;
}
