#include "features/business_details/business_sandbox_fixture.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/business_locations/views/desktop/business_location_form_screen_desktop.h"
#include "features/business_locations/views/desktop/business_locations_screen_desktop.h"
#include "core/list_table/local_list_table.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>

#include "core/theme/app_theme.h"

using namespace businesstest;

namespace {

QJsonObject adminProfile() { return {{"roles", QJsonArray{"Admin"}}, {"permissions", QJsonArray()}, {"isSuperadmin", true}}; }

class LocationsScreenTest : public BusinessSandboxTest
{
protected:
    void SetUp() override
    {
        BusinessSandboxTest::SetUp();
        signIn();
        setProfile(adminProfile());
    }
    void TearDown() override
    {
        screen_.reset();
        BusinessSandboxTest::TearDown();
    }

    void setProfile(QJsonObject profile, bool fail = false)
    {
        container().overrideWith(userAuthProfileSourceProvider,
                                 std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                     [profile, fail](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                         if (fail)
                                             throw AppException(QStringLiteral("profile unavailable"));
                                         co_return profile;
                                     }}));
    }

    // Opens the screen and waits for its table (or its final page).
    BusinessLocationsScreenDesktop& open(std::chrono::milliseconds listTimeout = std::chrono::milliseconds(15000))
    {
        screen_ = std::make_unique<BusinessLocationsScreenDesktop>(container());
        screen_->setListTimeout(listTimeout);
        screen_->resize(1600, 800);
        screen_->show();
        screen_->setConfirm([this](QWidget*, QString title, QString content, QString) -> QCoro::Task<bool> {
            confirmations_ << title + QStringLiteral(" | ") + content;
            co_return confirmAnswer_;
        });
        waitUntil([&] {
            return screen_->page() != BusinessLocationsScreenDesktop::Page::LoadingPermissions
                   && (screen_->page() != BusinessLocationsScreenDesktop::Page::Management || !screen_->tableState().isLoading());
        });
        return *screen_;
    }

    QStringList names() const
    {
        QStringList out;
        for (const BusinessLocation& l : screen_->locationTable()->rows())
            out << l.name.value_or(QString());
        return out;
    }
    const BusinessLocation& row(const QString& name) const
    {
        for (const BusinessLocation& l : screen_->locationTable()->rows())
            if (l.name == name)
                return l;
        throw std::runtime_error("no such row");
    }
    int requests(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& r : server_->stats().requests())
            if (r.path.rfind("/desktopapi/api" + prefix, 0) == 0)
                ++n;
        return n;
    }

    // A form that the test fills and submits, as the user would.
    void fillFormWith(std::function<void(BusinessLocationFormScreenDesktop&)> fill)
    {
        screen_->setOpenForm([this, fill](QWidget* place, std::optional<BusinessLocation> location)
                                 -> QCoro::Task<std::optional<bool>> {
            BusinessLocationFormScreenDesktop form(container(), location, place);
            form.show();
            fill(form);
            co_await form.submit();
            lastFormNotice_ = form.lastNotice();
            lastFormError_ = form.errorText();
            co_return form.result() == QDialog::Accepted;
        });
    }

    std::unique_ptr<BusinessLocationsScreenDesktop> screen_;
    QStringList confirmations_;
    bool confirmAnswer_ = true;
    QString lastFormNotice_;
    QString lastFormError_;
};

void fill(BusinessLocationFormScreenDesktop& form, const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        form.field(BusinessLocationFormScreenDesktop::Field(i))->setText(values[i]);
}

} // namespace

TEST_F(LocationsScreenTest, OnlyAdministratorsOrTheSettingsPermissionManageLocations)
{
    struct Case {
        const char* who;
        QJsonObject profile;
        BusinessLocationsScreenDesktop::Page page;
    };
    const std::vector<Case> cases{
        {"Admin role without the permission", {{"roles", QJsonArray{"Admin"}}}, BusinessLocationsScreenDesktop::Page::Management},
        {"permission without the role", {{"roles", QJsonArray{"Cashier"}}, {"permissions", QJsonArray{"business_settings.access"}}},
         BusinessLocationsScreenDesktop::Page::Management},
        {"neither", {{"roles", QJsonArray{"Cashier"}}, {"permissions", QJsonArray{"sell.view"}}},
         BusinessLocationsScreenDesktop::Page::AccessDenied},
        {"empty profile", {}, BusinessLocationsScreenDesktop::Page::AccessDenied},
    };
    for (const Case& c : cases) {
        setProfile(c.profile);
        open();
        EXPECT_EQ(screen_->page(), c.page) << c.who;
        EXPECT_EQ(screen_->addButton()->isVisible(), c.page == BusinessLocationsScreenDesktop::Page::Management) << c.who;
    }
    EXPECT_EQ(screen_->centreText(), QStringLiteral("Access Denied"));

    setProfile({}, true);
    open();
    EXPECT_EQ(screen_->page(), BusinessLocationsScreenDesktop::Page::PermissionsFailed);
    EXPECT_EQ(screen_->centreText(), QStringLiteral("Error loading permissions: profile unavailable"));
}

TEST_F(LocationsScreenTest, TheTableShowsTheServersLocations)
{
    open();
    ASSERT_TRUE(screen_->tableState().isData());
    EXPECT_EQ(names(), (QStringList{"Main Store", "Airport Kiosk"}));
    EXPECT_EQ(screen_->locationTable()->tableId(), QStringLiteral("local_Business Locations"));
    EXPECT_EQ(screen_->locationTable()->exportData().headers,
              (QStringList{"Name", "Location ID", "Landmark", "City", "Zip Code", "State", "Country", "Active"}));
    EXPECT_EQ(screen_->locationTable()->exportData().rows[0].last(), QStringLiteral("Yes"));
}

TEST_F(LocationsScreenTest, WithoutTheServerTheStoredLocationsShow)
{
    // The stored copy comes with a profile download.
    markSignedIn();
    ASSERT_TRUE(await(container().read(businessDetailsProvider).future()));

    server_->addFault(sandbox::FaultRule::delay(2000, "/business-locations", 1));
    open(std::chrono::milliseconds(150)); // the list takes too long
    ASSERT_TRUE(screen_->tableState().isData());
    EXPECT_EQ(names(), (QStringList{"Main Store", "Airport Kiosk"}));

    server_->addFault(sandbox::FaultRule::fail(503, 1, "/business-locations"));
    await(screen_->refresh());
    EXPECT_EQ(names().size(), 2);
}

TEST_F(LocationsScreenTest, AnAdministratorAddsEditsTogglesAndDeletesALocation)
{
    open();
    fillFormWith([](BusinessLocationFormScreenDesktop& form) {
        fill(form, {"  Harbour Depot ", "BL-9", "Kiel", "Schleswig-Holstein", "Germany", "24103", "", "depot@example.test"});
    });
    await(screen_->openLocationForm(std::nullopt));
    EXPECT_EQ(lastFormNotice_, QStringLiteral("Success: Business location added successfully!"));
    EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Success: Business location added successfully!"));
    ASSERT_TRUE(names().contains("Harbour Depot"));
    EXPECT_EQ(row("Harbour Depot").locationId, QStringLiteral("BL-9"));

    fillFormWith([](BusinessLocationFormScreenDesktop& form) {
        EXPECT_EQ(form.field(BusinessLocationFormScreenDesktop::City)->text(), QStringLiteral("Kiel"));
        form.field(BusinessLocationFormScreenDesktop::Name)->setText(QStringLiteral("Harbour Depot North"));
    });
    await(screen_->openLocationForm(row("Harbour Depot")));
    EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Success: Business location updated successfully!"));
    ASSERT_TRUE(names().contains("Harbour Depot North"));

    // The switch asks first, then changes only when the list is read again.
    QAbstractButton* toggle = nullptr;
    for (auto* box : screen_->locationTable()->findChildren<QAbstractButton*>(QStringLiteral("activeToggle")))
        if (box->isChecked() && box->isVisible())
            toggle = box;
    ASSERT_TRUE(toggle);
    await(screen_->toggleLocationStatus(row("Harbour Depot North")));
    EXPECT_EQ(confirmations_.last(),
              QStringLiteral("Confirm Deactivation | Are you sure you want to deactivate \"BL-9\"? Deactivated locations "
                             "cannot be used for new transactions."));
    EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Success: Business location \"BL-9\" deactivated successfully."));
    EXPECT_FALSE(row("Harbour Depot North").isActive);

    await(screen_->deleteLocation(row("Harbour Depot North")));
    EXPECT_EQ(confirmations_.last(), QStringLiteral("Confirm Deletion | Are you sure you want to delete the business "
                                                    "location \"Harbour Depot North\"? This action cannot be undone."));
    EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Success: Business location \"Harbour Depot North\" deleted successfully."));
    EXPECT_EQ(names(), (QStringList{"Main Store", "Airport Kiosk"}));
}

TEST_F(LocationsScreenTest, CancellingCallsNothingAndFailuresShowAsErrors)
{
    open();
    confirmAnswer_ = false;
    const int before = requests("/business-locations");
    await(screen_->deleteLocation(row("Airport Kiosk")));
    await(screen_->toggleLocationStatus(row("Airport Kiosk")));
    EXPECT_EQ(requests("/business-locations"), before);
    EXPECT_TRUE(screen_->lastNotice().isEmpty());

    confirmAnswer_ = true;
    BusinessLocation gone = row("Airport Kiosk");
    gone.id = 99;
    gone.name = std::nullopt;
    await(screen_->deleteLocation(gone));
    EXPECT_EQ(confirmations_.last(), QStringLiteral("Confirm Deletion | Are you sure you want to delete the business "
                                                    "location \"\"? This action cannot be undone."));
    EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Error: Failed to delete business location: Exception: Business "
                                                    "location with ID 99 not found for deletion."));
    await(screen_->toggleLocationStatus(gone));
    EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Error: Failed to change status: Exception: Business location with "
                                                    "ID 99 not found for activation/deactivation."));
    EXPECT_EQ(names(), (QStringList{"Main Store", "Airport Kiosk"}));
}

TEST_F(LocationsScreenTest, TheFormValidatesTrimsAndReportsServerErrors)
{
    BusinessLocationFormScreenDesktop form(container());
    form.show();
    EXPECT_EQ(form.submitButton()->text(), QStringLiteral("Add Business Location"));
    fill(form, {"   ", "", "Kiel", "", "Germany", "24103", "", "not-an-address"});
    await(form.submit());
    EXPECT_EQ(form.errorText(), QStringLiteral("Please correct the errors in the form."));
    EXPECT_EQ(form.fieldError(BusinessLocationFormScreenDesktop::Name), QStringLiteral("Location name is required"));
    EXPECT_EQ(form.fieldError(BusinessLocationFormScreenDesktop::State), QStringLiteral("State is required"));
    EXPECT_EQ(form.fieldError(BusinessLocationFormScreenDesktop::Email), QStringLiteral("Please enter a valid email address."));
    EXPECT_TRUE(form.fieldError(BusinessLocationFormScreenDesktop::City).isEmpty());
    EXPECT_EQ(requests("/business-locations"), 0);

    fill(form, {" Depot ", "", "Kiel", "SH", "Germany", "24103", "  ", ""});
    EXPECT_EQ(form.requestBody(), (QJsonObject{{"name", "Depot"}, {"city", "Kiel"}, {"state", "SH"},
                                               {"country", "Germany"}, {"zip_code", "24103"}}));

    // Pressing twice sends one request.
    auto first = form.submit();
    auto second = form.submit();
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(requests("/business-locations"), 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // A refusal keeps the dialog and what was typed.
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    BusinessLocationFormScreenDesktop refused(container());
    refused.show();
    fill(refused, {"Depot", "", "Kiel", "SH", "Germany", "24103", "", ""});
    await(refused.submit());
    EXPECT_EQ(refused.errorText(), QStringLiteral("Failed to submit business location: Exception: This action is unauthorized."));
    EXPECT_EQ(refused.field(BusinessLocationFormScreenDesktop::Name)->text(), QStringLiteral("Depot"));
    EXPECT_TRUE(refused.submitButton()->isEnabled());
    EXPECT_NE(refused.result(), QDialog::Accepted);
}

TEST(LocationFormEmail, OnlyTheBeginningMustLookLikeAnAddress)
{
    struct Case {
        const char* text;
        bool valid;
    };
    for (const Case& c : {Case{"", true}, Case{"first.last@example.com", true}, Case{"a@b.c trailing text", true},
                          Case{"user@example", false}, Case{"user@@example.com", false}, Case{"@example.com", false},
                          Case{"user+tag@example.com", false}, Case{"user@ex-ample.com", false}})
        EXPECT_EQ(BusinessLocationFormScreenDesktop::isValidEmail(QString::fromLatin1(c.text)), c.valid) << c.text;
}

// Renders the page and the form to PNG for a look by eye (light, dark, Arabic):
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_business_locations_screens --gtest_filter=*Screenshots*
TEST_F(LocationsScreenTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale{QString::fromLatin1(lang)};
            open();
            screen_->setLocale(locale);
            screen_->setLayoutDirection(locale.textDirection());
            waitUntil([] { return false; }, 300);
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            screen_->grab().save(QStringLiteral("%1/locations_%2_%3.png").arg(out, theme, lang));

            BusinessLocationFormScreenDesktop form(container(), row("Main Store"));
            form.setLocale(locale);
            form.setLayoutDirection(locale.textDirection());
            form.show();
            form.field(BusinessLocationFormScreenDesktop::City)->clear();
            form.field(BusinessLocationFormScreenDesktop::Email)->setText(QStringLiteral("wrong"));
            await(form.submit());
            waitUntil([] { return false; }, 200);
            form.grab().save(QStringLiteral("%1/location_form_%2_%3.png").arg(out, theme, lang));
        }
    }
    AppTheme::apply(*app, false);
}
