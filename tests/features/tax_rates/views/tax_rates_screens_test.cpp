// The tax rates page and its form against the sandbox server, driven through
// their widgets; and their pictures in both themes and in Arabic.

#include "test_support/list_screens.h"

#include "core/l10n/interface_locale.h"
#include "test_support/sandbox_fixture.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/info_bar.h"
#include "core/forms/form_field_grid.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/schema/app_schema.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "core/catalogue/views/catalogue_form_dialog.h"
#include "features/tax_rates/views/tax_rates.h"
#include "features/permissions_profile/profile_override.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the tax rates list and its form through their widgets, with the sandbox server answering
// the requests. A test sets roles_ and permissions_ if the defaults do not suit it, then calls
// openScreen(), which drops the profile read before and builds a new screen in screen_. The other
// helpers go through screen_, which is null until then, so openScreen() has to come first. Saves
// and deletes finish later than the click that starts them, so tests poll with waitUntil before
// they check the result.
class TaxRatesScreensTest : public SandboxTest
{
protected:
    TaxRatesScreensTest()
    {
        // Filled in the constructor because GoogleTest runs it before SetUp(), where the base
        // class prepares the test.
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.testOwnsSession = true;
    }

    void configure(ProviderContainer& container) override
    {
        // The source answers at once with an empty object, so the roles and permissions come from
        // the override below.
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject(); }}));
        // The lambda keeps `this` and reads the two lists when it is called, not when it is
        // registered. That is what lets one test change the rights between two screens.
        overrideUserAuthProfile(container, [this]() -> std::optional<QJsonObject> {
            return QJsonObject{{"roles", QJsonArray::fromStringList(roles_)}, {"permissions", QJsonArray::fromStringList(permissions_)}};
        });
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
    }
    void TearDown() override
    {
        // The screen was built on container(), so it has to go before the base class takes its own
        // state down.
        screen_.reset();
        SandboxTest::TearDown();
    }

    // A second call replaces the screen, so a reference from an earlier call must not be used
    // afterwards. The wait is an EXPECT because an ASSERT cannot stand in a function that returns
    // a value.
    TaxRateListScreen& openScreen()
    {
        // Without this a profile computed for the previous roles_ and permissions_ could still be
        // in use.
        container().invalidate(userAuthProfileProvider);
        screen_ = std::make_unique<TaxRateListScreen>(container(), taxRateList());
        screen_->resize(1200, 600);
        screen_->show();
        EXPECT_TRUE(waitUntil([&] { return screen_->stateName() == "table" && !screen_->rows().empty(); }, 10000));
        return *screen_;
    }

    // The form the screen opened for `rate` (none: a new one).
    CatalogueFormDialog* openForm(std::optional<TaxRate> rate)
    {
        screen_->navigateToForm(std::move(rate));
        return shownChild<CatalogueFormDialog>(*screen_);
    }

    // The first rate of that name wins. A missing name throws, which GoogleTest reports as a
    // failure of the test, so no check runs against a wrong row.
    const TaxRate& row(const QString& name) const
    {
        for (const TaxRate& r : screen_->rows())
            if (r.name == name)
                return r;
        throw std::runtime_error("no such rate");
    }

    // Keeps the order of the entries, so comparing the list checks their sequence as well as their
    // presence.
    QStringList menu(const TaxRate& r) const
    {
        QStringList out;
        for (const auto& a : screen_->rowMenu(r))
            out << a.text;
        return out;
    }

    // Empty while no bar is shown, so a test can poll it until its message arrives.
    QString lastInfoBar() const
    {
        const QList<InfoBar*> bars = screen_->window()->findChildren<InfoBar*>();
        return bars.isEmpty() ? QString() : bars.last()->message();
    }

    // Null when no dialog becomes visible in time, so callers assert the pointer. Hidden dialogs
    // are passed over, as a closed one may still be a child of the screen.
    ConfirmDialog* confirmation() const
    {
        ConfirmDialog* found = nullptr;
        waitUntil([&] {
            for (ConfirmDialog* d : screen_->findChildren<ConfirmDialog*>())
                if (d->isVisible())
                    found = d;
            return found != nullptr;
        });
        return found;
    }

    QStringList roles_{"Admin"};
    QStringList permissions_;
    std::unique_ptr<TaxRateListScreen> screen_;
};

TEST_F(TaxRatesScreensTest, RightsDecideTheCommands)
{
    struct Case {
        QStringList roles, permissions;
        bool add;
        QStringList rowMenu;
    };
    // The Admin role needs no single permission. For the others each right stands alone: update
    // gives Edit without Delete, and create with delete gives the add button and Delete but no
    // Edit, even without the view right.
    for (const Case& c : {Case{{"Admin"}, {}, true, {"Edit", "Delete"}},
                          Case{{"Cashier"}, {"tax_rate.view"}, false, {}},
                          Case{{"Cashier"}, {"tax_rate.view", "tax_rate.update"}, false, {"Edit"}},
                          Case{{"Cashier"}, {"tax_rate.create", "tax_rate.delete"}, true, {"Delete"}}}) {
        roles_ = c.roles;
        permissions_ = c.permissions;
        TaxRateListScreen& screen = openScreen();
        EXPECT_EQ(screen.addButton()->isVisible(), c.add) << c.permissions.join(",").toStdString();
        EXPECT_EQ(menu(row("VAT 19%")), c.rowMenu) << c.permissions.join(",").toStdString();
    }
}

TEST_F(TaxRatesScreensTest, OfflineTheCachedRatesStayWithoutCommands)
{
    TaxRateListScreen& screen = openScreen();
    EXPECT_EQ(screen.rows().size(), 2u);
    setConnected(false);
    // The screen learns of the change with a delay; the commands are checked only once it reports
    // itself offline.
    ASSERT_TRUE(waitUntil([&] { return !screen.isOnline(); }));
    EXPECT_EQ(screen.rows().size(), 2u);
    EXPECT_FALSE(screen.addButton()->isVisible());
    EXPECT_TRUE(menu(row("VAT 7%")).isEmpty());
    // Called directly, past the hidden commands, to show that the screen itself refuses to open a
    // form offline.
    screen.navigateToForm(row("VAT 7%"));
    EXPECT_TRUE(screen.findChildren<CatalogueFormDialog*>().isEmpty());
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return screen.isOnline(); }));
    EXPECT_TRUE(screen.addButton()->isVisible());
    EXPECT_EQ(menu(row("VAT 7%")), (QStringList{"Edit", "Delete"}));
}

// The amount opens with two decimals and is sent as a number; a name of
// blanks passes (the server judges it), an amount that does not read fails.
TEST_F(TaxRatesScreensTest, TheFormChecksAndSavesOnTheServer)
{
    TaxRateListScreen& screen = openScreen();
    CatalogueFormDialog* form = openForm(row("VAT 7%"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Edit Tax Rate");
    EXPECT_EQ(form->submitButton()->text(), "Save Changes");
    EXPECT_EQ(form->box(1)->text(), "7.00");
    EXPECT_EQ(form->fields()->value("for_tax_group"), QJsonValue(false));
    // Both the unreadable and the empty amount are reported at the box, and the message for the
    // whole form stays empty.
    for (const char* bad : {"abc", ""}) {
        form->box(1)->setText(QString::fromLatin1(bad));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        EXPECT_EQ(form->box(1)->errorText(), "Invalid value") << bad;
        EXPECT_TRUE(form->errorText().isEmpty()) << bad;
    }
    form->box(1)->setText(" 7.5 ");
    form->box(0)->setText("Reduced VAT");
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // Waits until the dialog is no longer a child of the screen, so `form` must not be touched
    // from here on.
    ASSERT_TRUE(waitUntil([&] { return screen.findChildren<CatalogueFormDialog*>().isEmpty(); }, 5000));
    // The body is compared as text. QJsonObject keeps its keys sorted, hence amount,
    // for_tax_group, name. The blanks around 7.5 are gone and the amount is a number.
    EXPECT_EQ(lastRecord("/tax-rates/2")->body, R"({"amount":7.5,"for_tax_group":false,"name":"Reduced VAT"})");
    ASSERT_TRUE(waitUntil([&] {
        for (const TaxRate& r : screen.rows())
            if (r.name == "Reduced VAT" && r.amount == 7.5)
                return true;
        return false;
    }));

    CatalogueFormDialog* add = openForm(std::nullopt);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->windowTitle(), "Add New Tax Rate");
    EXPECT_EQ(add->submitButton()->text(), "Save Changes");
    QTest::mouseClick(add->submitButton(), Qt::LeftButton);
    EXPECT_EQ(add->box(0)->errorText(), "Invalid value");
    add->box(0)->setText("  ");
    add->box(1)->setText("5");
    add->fields()->setValue("for_tax_group", true);
    QTest::mouseClick(add->submitButton(), Qt::LeftButton);
    // Gives the first creation the server received, or an empty text while there is none, which
    // the wait below relies on.
    const auto posted = [&]() -> std::string {
        for (const auto& r : server().stats().requests())
            if (r.method == "POST" && r.path == "/desktopapi/api/tax-rates")
                return r.body;
        return {};
    };
    ASSERT_TRUE(waitUntil([&] { return !posted().empty(); }, 5000));
    // The two blanks typed as the name arrive as an empty text, and "5" as the number 5.
    EXPECT_EQ(posted(), R"({"amount":5,"for_tax_group":true,"name":""})");
}

// Without the server the form stays open with its input and says why.
TEST_F(TaxRatesScreensTest, AFailedSaveKeepsTheFormOpen)
{
    openScreen();
    CatalogueFormDialog* form = openForm(std::nullopt);
    ASSERT_TRUE(form);
    form->box(0)->setText("GST");
    form->box(1)->setText("5");
    // Stopped only after the list has loaded and the form is open, so the save is the step that
    // fails.
    server().stop();
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !form->errorText().isEmpty(); }, 10000));
    EXPECT_TRUE(form->isVisible());
    // The button has to come back, or the user could not try again with the input kept.
    EXPECT_TRUE(form->submitButton()->isEnabled());
    EXPECT_EQ(form->box(0)->text(), "GST");
}

TEST_F(TaxRatesScreensTest, DeletingAsksAndShowsTheServersRefusal)
{
    TaxRateListScreen& screen = openScreen();
    screen.deleteItem(row("VAT 19%"));
    ConfirmDialog* dialog = confirmation();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("dialogMessage")->text(), "Are you sure you want to delete the tax rate \"VAT 19%\"?");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Cancelling must not reach the server.
    EXPECT_EQ(server().stats().requestCount("/desktopapi/api/tax-rates/1", "DELETE"), 0);

    screen.deleteItem(row("VAT 19%"));
    ConfirmDialog* again = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The cancelled dialog may still be among the children, so it is excluded by its pointer;
        // confirmation() could not tell the two apart.
        for (ConfirmDialog* d : screen.findChildren<ConfirmDialog*>())
            if (d->isVisible() && d != dialog)
                again = d;
        return again != nullptr;
    }));
    QTest::mouseClick(again->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return lastInfoBar().startsWith("Failed to delete tax rate: "); }));
    EXPECT_EQ(lastInfoBar(), "Failed to delete tax rate: Exception: This tax rate is used by products.");
    // A refused delete leaves both rates in the list.
    EXPECT_EQ(screen.rows().size(), 2u);
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots build/tests/features/tax_rates/views/test_feature_tax_rates_screens --gtest_filter=*Screenshots*
TEST_F(TaxRatesScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppFonts::load();
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            // Locale and direction are set before openScreen(), so the widgets are created under
            // them.
            QLocale::setDefault(locale);
            QApplication::setLayoutDirection(locale.textDirection());
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", lang);
            TaxRateListScreen& screen = openScreen();
            screen.resize(1366, 600);
            // The condition is never true, which turns the wait into a plain pause before the
            // picture is taken.
            waitUntil([] { return false; }, 300);
            screen.grab().save(QStringLiteral("%1/tax_rates_%2.png").arg(out, suffix));
            CatalogueFormDialog* form = openForm(std::nullopt);
            ASSERT_TRUE(form);
            // Submitting the empty form brings its error messages into the picture.
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            waitUntil([] { return false; }, 300);
            form->grab().save(QStringLiteral("%1/tax_rate_form_%2.png").arg(out, suffix));
            form->reject();
        }
    }
    // Theme, locale and direction belong to the whole process, so they are put back for the tests
    // that run after this one.
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
