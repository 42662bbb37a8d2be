/*
 * Drives the locations screen and its form with real clicks and key strokes against a sandbox
 * server that has its own database. The fixture signs in, replaces the source of the user's
 * profile, opens the screen and waits until it has settled; its helpers then find row buttons,
 * dialogs and notices as a user would. Most actions finish later in the event loop, so tests poll
 * with waitUntil and note the last notice before acting. The tests cover access, display, stored
 * data, editing, failures and validation, and the final one renders pictures on request.
 */
#include "features/business_details/business_sandbox_fixture.h"

#include "core/l10n/interface_locale.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/business_locations/views/business_location_form_screen_desktop.h"
#include "features/business_locations/views/business_locations_screen_desktop.h"
#include "core/widgets/app_data_table.h"
#include "core/widgets/confirm_dialog.h"
#include "generated/l10n/s.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QApplication>
#include <QTest>

#include "core/theme/app_theme.h"

using namespace businesstest;

namespace {

QJsonObject adminProfile() { return {{"roles", QJsonArray{"Admin"}}, {"permissions", QJsonArray()}, {"isSuperadmin", true}}; }

class LocationsScreenTest : public BusinessSandboxTest
{
protected:
    // The base class goes first because signing in and overriding the profile use the server and
    // container it provides.
    void SetUp() override
    {
        BusinessSandboxTest::SetUp();
        signIn();
        setProfile(adminProfile());
    }
    void TearDown() override
    {
        // The screen was built on the container, so it has to go before the base class takes its
        // environment down.
        screen_.reset();
        BusinessSandboxTest::TearDown();
    }

    // Makes the container answer profile reads with the given object, or with an exception when
    // fail is set. The lambda is a coroutine because of its co_return, so the exception surfaces
    // when the task is awaited, as a failed download would. Call it before open(), since the
    // screen reads its permissions while it opens.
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
        // Each call builds a new screen, so a profile set just before is read afresh. The
        // assignment destroys the previous screen, and pointers into it are dead afterwards.
        screen_ = std::make_unique<BusinessLocationsScreenDesktop>(container());
        screen_->setListTimeout(listTimeout);
        screen_->resize(1600, 800);
        screen_->show();
        // Two things have to settle: the permissions, and on the management page the table as
        // well. The other pages have no list to wait for. The outcome of the wait is not checked
        // here, so each test asserts the page or the table state itself.
        waitUntil([&] {
            return screen_->page() != BusinessLocationsScreenDesktop::Page::LoadingPermissions
                   && (screen_->page() != BusinessLocationsScreenDesktop::Page::Management || !screen_->tableState().isLoading());
        });
        return *screen_;
    }

    // The list the screen holds whole; while it is read again, the rows still on show.
    QList<BusinessLocation> held() const
    {
        // valueOrNull gives null when the table state has no value to offer; the rows on display
        // are used then, so that polling during a reload does not see an empty list.
        if (const QList<BusinessLocation>* list = screen_->tableState().valueOrNull())
            return *list;
        return QList<BusinessLocation>(screen_->rows().cbegin(), screen_->rows().cend());
    }
    QStringList names() const
    {
        QStringList out;
        for (const BusinessLocation& l : held())
            out << l.name.value_or(QString());
        return out;
    }
    // Throws when the name is missing, which fails the test at once instead of letting it go on
    // with an empty location.
    BusinessLocation row(const QString& name) const
    {
        for (const BusinessLocation& l : held())
            if (l.name == name)
                return l;
        throw std::runtime_error("no such row");
    }
    int requests(const std::string& prefix) const
    {
        int n = 0;
        // rfind with position 0 matches only at the start of the path, so this is a prefix test.
        // Requests for a single location, such as a delete, are counted along with the list.
        for (const auto& r : server_->stats().requests())
            if (r.path.rfind("/desktopapi/api" + prefix, 0) == 0)
                ++n;
        return n;
    }

    // The action cell (switch, edit, delete) of the shown row with that name.
    QWidget* actionsOf(const QString& name) const
    {
        AppDataTable<BusinessLocation>* table = screen_->table();
        const std::vector<BusinessLocation>& shown = table->rows();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].name != name)
                continue;
            // The actions sit in the last column. An index widget belongs to one view, and the
            // table can show its columns through a second, pinned view, so both are asked.
            const int last = table->model()->columnCount() - 1;
            for (QTableView* view : {table->view(), table->pinnedView()})
                if (view)
                    if (QWidget* cell = view->indexWidget(table->model()->index(int(i), last)))
                        return cell;
        }
        // Null means that the row is not shown or has no cell widget yet. Callers that poll treat
        // this as "not yet".
        return nullptr;
    }
    template <class Button>
    Button* buttonOf(const QString& name, const char* objectName) const
    {
        QWidget* cell = actionsOf(name);
        return cell ? cell->findChild<Button*>(QString::fromLatin1(objectName)) : nullptr;
    }
    // Presses a button of a row; true when the row had it.
    bool press(const QString& name, const char* objectName) const
    {
        auto* button = buttonOf<QAbstractButton>(name, objectName);
        if (!button)
            return false;
        // The result says that the button was found, not that the click had an effect.
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // The confirmation dialog once it shows; its title and text are recorded.
    ConfirmDialog* confirmation()
    {
        ConfirmDialog* dialog = nullptr;
        waitUntil([&] {
            // Dialogs that are hidden but not yet deleted may still be children of the screen, so
            // only a visible one counts.
            for (ConfirmDialog* d : screen_->findChildren<ConfirmDialog*>())
                if (d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        if (dialog) {
            const QLabel* title = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
            const QLabel* text = dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"));
            confirmations_ << (title ? title->text() : QString()) + QStringLiteral(" | ") + (text ? text->text() : QString());
        }
        // Null when no dialog appeared in time; answer() turns that into a test failure.
        return dialog;
    }
    void answer(ConfirmDialog* dialog, bool yes)
    {
        // ASSERT_TRUE returns from this helper, not from the test calling it, and it needs a
        // function that returns void.
        ASSERT_TRUE(dialog);
        auto* button = dialog->findChild<QPushButton*>(yes ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The location form the screen opened, once it shows.
    QPointer<BusinessLocationFormScreenDesktop> openedForm()
    {
        // The QPointer turns null when the form is destroyed, which lets a test check that the
        // dialog really went away after a save.
        QPointer<BusinessLocationFormScreenDesktop> form;
        waitUntil([&] {
            for (auto* f : screen_->findChildren<BusinessLocationFormScreenDesktop*>())
                if (f->isVisible())
                    form = f;
            return !form.isNull();
        });
        return form;
    }

    // Waits for the screen's next notice after `before`.
    QString nextNotice(const QString& before)
    {
        // Works by difference: if the next notice had exactly the same text as `before`, the wait
        // would run out. Read lastNotice() before the action, not after it, or a quick notice is
        // missed.
        waitUntil([&] { return screen_->lastNotice() != before; });
        return screen_->lastNotice();
    }

    std::unique_ptr<BusinessLocationsScreenDesktop> screen_;
    QStringList confirmations_;
};

// Types the values into the form's fields in their order, replacing what they held.
void type(BusinessLocationFormScreenDesktop& form, const QStringList& values)
{
    // The list position is the Field number, so the values have to follow the order of that enum.
    // A short list leaves the later fields alone, and an empty string clears its field because
    // nothing is typed after the delete.
    for (int i = 0; i < values.size(); ++i) {
        QLineEdit* edit = form.field(BusinessLocationFormScreenDesktop::Field(i));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, values[i]);
    }
}

void pressSubmit(BusinessLocationFormScreenDesktop& form) { QTest::mouseClick(form.submitButton(), Qt::LeftButton); }

} // namespace

TEST_F(LocationsScreenTest, OnlyAdministratorsOrTheSettingsPermissionManageLocations)
{
    struct Case {
        const char* who;
        QJsonObject profile;
        BusinessLocationsScreenDesktop::Page page;
    };
    // Either the role or the permission is enough, so each is tried without the other. The
    // unrelated permission and the empty profile must both end in a refusal.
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
    // The screen still open is that of the last case, the empty profile.
    EXPECT_EQ(screen_->centreText(), QStringLiteral("Access Denied"));

    // A profile that cannot be read is told apart from one without rights: the page shows the
    // error instead of "Access Denied".
    setProfile({}, true);
    open();
    EXPECT_EQ(screen_->page(), BusinessLocationsScreenDesktop::Page::PermissionsFailed);
    EXPECT_EQ(screen_->centreText(), QStringLiteral("Error loading permissions: profile unavailable"));
}

TEST_F(LocationsScreenTest, TheTableShowsTheServersLocations)
{
    open();
    ASSERT_TRUE(screen_->tableState().isData());
    // The order matters here: these are the sandbox server's locations in the order the table
    // shows them.
    EXPECT_EQ(names(), (QStringList{"Main Store", "Airport Kiosk"}));
    EXPECT_EQ(screen_->heldRowsExport().title, QStringLiteral("Business Locations"));
    EXPECT_EQ(screen_->heldRowsExport().headers,
              (QStringList{"Name", "Location ID", "Landmark", "City", "Zip Code", "State", "Country", "Active"}));
    EXPECT_EQ(screen_->heldRowsExport().rows[0].last(), QStringLiteral("Yes"));
    // Whether a location is active, in the list's language.
    screen_->setLocale(l10n::interfaceLocale(QStringLiteral("ar")));
    // The cells are made on request in the screen's current language, so the same row now gives
    // the Arabic word without a new read.
    EXPECT_EQ(screen_->heldRowsExport().rows[0].last(), S::forLanguage(l10n::Language::Ar).common_yes());
}

TEST_F(LocationsScreenTest, WithoutTheServerTheStoredLocationsShow)
{
    // The stored copy comes with a profile download.
    markSignedIn();
    // Awaiting the business details is what fills the local store. Without this step there would
    // be nothing to fall back on.
    ASSERT_TRUE(await(container().read(businessDetailsProvider).future()));

    // The delay applies to one request and lasts 2000 ms, while the screen waits 150 ms for its
    // list. It therefore gives up long before the answer and shows the stored rows.
    server_->addFault(sandbox::FaultRule::delay(2000, "/business-locations", 1));
    open(std::chrono::milliseconds(150)); // the list takes too long
    ASSERT_TRUE(screen_->tableState().isData());
    EXPECT_EQ(names(), (QStringList{"Main Store", "Airport Kiosk"}));

    // This time the server answers, but with an error, and again for one request. The refresh must
    // keep two rows on show instead of emptying the table.
    server_->addFault(sandbox::FaultRule::fail(503, 1, "/business-locations"));
    await(screen_->refresh());
    EXPECT_EQ(names().size(), 2);
}

TEST_F(LocationsScreenTest, AnAdministratorAddsEditsTogglesAndDeletesALocation)
{
    open();
    QTest::mouseClick(screen_->addButton(), Qt::LeftButton);
    QPointer<BusinessLocationFormScreenDesktop> form = openedForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->submitButton()->text(), QStringLiteral("Add Business Location"));
    // The blanks around the name are there to be trimmed: the list is searched for "Harbour Depot"
    // without them. The empty seventh value leaves an optional field blank.
    type(*form, {"  Harbour Depot ", "BL-9", "Kiel", "Schleswig-Holstein", "Germany", "24103", "", "depot@example.test"});
    pressSubmit(*form);
    ASSERT_TRUE(waitUntil([&] { return names().contains("Harbour Depot"); })) << "the list is read again after a save";
    EXPECT_TRUE(form.isNull()) << "the dialog closes after a save";
    // No notice has been shown before on this screen, so an empty text is the right starting
    // point.
    EXPECT_EQ(nextNotice({}), QStringLiteral("Success: Business location added successfully!"));
    EXPECT_EQ(row("Harbour Depot").locationId, QStringLiteral("BL-9"));

    ASSERT_TRUE(press("Harbour Depot", "editAction"));
    form = openedForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->field(BusinessLocationFormScreenDesktop::City)->text(), QStringLiteral("Kiel"));
    // One value changes the name and leaves the other fields as the form loaded them from the row.
    type(*form, {"Harbour Depot North"});
    // The notice about the added location is still there, so it is noted first to tell the new one
    // from it.
    QString notice = screen_->lastNotice();
    pressSubmit(*form);
    EXPECT_EQ(nextNotice(notice), QStringLiteral("Success: Business location updated successfully!"));
    ASSERT_TRUE(names().contains("Harbour Depot North"));

    // The switch asks first, then changes only when the list is read again.
    auto* toggle = buttonOf<QAbstractButton>("Harbour Depot North", "activeToggle");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    ConfirmDialog* dialog = confirmation();
    // The question names the location by its location ID, BL-9, while the delete question below
    // uses its name.
    EXPECT_EQ(confirmations_.last(),
              QStringLiteral("Confirm Deactivation | Are you sure you want to deactivate \"BL-9\"? Deactivated locations "
                             "cannot be used for new transactions."));
    EXPECT_TRUE(toggle->isChecked()) << "not before the answer";
    notice = screen_->lastNotice();
    answer(dialog, true);
    EXPECT_EQ(nextNotice(notice), QStringLiteral("Success: Business location \"BL-9\" deactivated successfully."));
    ASSERT_TRUE(waitUntil([&] { return !row("Harbour Depot North").isActive; }));
    // The row data and the switch in the cell are checked separately. The reload may replace the
    // cell widget, so the button is looked up on every try and the earlier toggle pointer is not
    // used again.
    ASSERT_TRUE(waitUntil([&] {
        auto* shown = buttonOf<QAbstractButton>("Harbour Depot North", "activeToggle");
        return shown && !shown->isChecked();
    }));

    ASSERT_TRUE(press("Harbour Depot North", "deleteAction"));
    dialog = confirmation();
    EXPECT_EQ(confirmations_.last(), QStringLiteral("Confirm Deletion | Are you sure you want to delete the business "
                                                    "location \"Harbour Depot North\"? This action cannot be undone."));
    notice = screen_->lastNotice();
    answer(dialog, true);
    EXPECT_EQ(nextNotice(notice), QStringLiteral("Success: Business location \"Harbour Depot North\" deleted successfully."));
    // Compares the whole list, so the deletion must have removed the new location and left the
    // other two in their order.
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"Main Store", "Airport Kiosk"}; })) << names().join(", ").toStdString();
}

TEST_F(LocationsScreenTest, CancellingCallsNothingAndFailuresShowAsErrors)
{
    open();
    // Opening the screen has already read the list, so cancelling is measured against this count
    // and not against zero.
    const int before = requests("/business-locations");
    ASSERT_TRUE(press("Airport Kiosk", "deleteAction"));
    answer(confirmation(), false);
    ASSERT_TRUE(press("Airport Kiosk", "activeToggle"));
    answer(confirmation(), false);
    QTest::mouseClick(screen_->addButton(), Qt::LeftButton);
    QPointer<BusinessLocationFormScreenDesktop> form = openedForm();
    ASSERT_TRUE(form);
    type(*form, {"Never Sent"});
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form.isNull() || !form->isVisible(); }));
    // Neither the two refused questions nor the cancelled form may send a request, not even a new
    // read of the list.
    EXPECT_EQ(requests("/business-locations"), before);
    EXPECT_TRUE(screen_->lastNotice().isEmpty());
    EXPECT_EQ(names(), (QStringList{"Main Store", "Airport Kiosk"}));

    // The row on show is gone from the server by the time the user acts on it.
    const int kioskId = row("Airport Kiosk").id;
    // Deletes behind the screen's back. The table has not read the list again, so the row and its
    // buttons are still there to click. The id is taken beforehand because the expected messages
    // contain it.
    server_->database().exec("DELETE FROM business_locations WHERE name = 'Airport Kiosk'");
    ASSERT_TRUE(press("Airport Kiosk", "deleteAction"));
    answer(confirmation(), true);
    EXPECT_EQ(nextNotice({}), QStringLiteral("Error: Failed to delete business location: Exception: Business "
                                             "location with ID %1 not found for deletion.").arg(kioskId));
    // The failed delete must leave the row on show, or there would be no switch to press here.
    ASSERT_TRUE(press("Airport Kiosk", "activeToggle"));
    const QString notice = screen_->lastNotice();
    answer(confirmation(), true);
    EXPECT_EQ(nextNotice(notice), QStringLiteral("Error: Failed to change status: Exception: Business location with "
                                                 "ID %1 not found for activation/deactivation.").arg(kioskId));
}

TEST_F(LocationsScreenTest, TheFormValidatesTrimsAndReportsServerErrors)
{
    BusinessLocationFormScreenDesktop form(container());
    form.show();
    EXPECT_EQ(form.submitButton()->text(), QStringLiteral("Add Business Location"));
    // Four things matter in this list: the name holds nothing but blanks, the state is empty, the
    // email is malformed, and the city is right. The right one must stay without an error.
    type(form, {"   ", "", "Kiel", "", "Germany", "24103", "", "not-an-address"});
    pressSubmit(form);
    EXPECT_EQ(form.errorText(), QStringLiteral("Please correct the errors in the form."));
    EXPECT_EQ(form.fieldError(BusinessLocationFormScreenDesktop::Name), QStringLiteral("Location name is required"));
    EXPECT_EQ(form.fieldError(BusinessLocationFormScreenDesktop::State), QStringLiteral("State is required"));
    EXPECT_EQ(form.fieldError(BusinessLocationFormScreenDesktop::Email), QStringLiteral("Please enter a valid email address."));
    EXPECT_TRUE(form.fieldError(BusinessLocationFormScreenDesktop::City).isEmpty());
    // Validation stops the form before anything is sent.
    EXPECT_EQ(requests("/business-locations"), 0);

    // The retyped values correct the errors. Text is trimmed, and fields that are empty after
    // trimming are left out of the body, so the location ID, the seventh field and the email do
    // not appear in it.
    type(form, {" Depot ", "", "Kiel", "SH", "Germany", "24103", "  ", ""});
    EXPECT_EQ(form.requestBody(), (QJsonObject{{"name", "Depot"}, {"city", "Kiel"}, {"state", "SH"},
                                               {"country", "Germany"}, {"zip_code", "24103"}}));

    // Pressing twice sends one request: the second press finds the button busy.
    pressSubmit(form);
    // The button is disabled within the click itself, before the event loop runs again, which is
    // what makes the second press harmless.
    EXPECT_FALSE(form.submitButton()->isEnabled());
    pressSubmit(form);
    ASSERT_TRUE(waitUntil([&] { return form.result() == QDialog::Accepted; }));
    // The form stands alone here without the screen, so no reading of the list adds to the count.
    EXPECT_EQ(requests("/business-locations"), 1);

    // A refusal keeps the dialog and what was typed.
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    // Built after signing in as a cashier, whom the server does not allow to add locations. The
    // form does not check rights itself; the refusal comes back as the server's answer.
    BusinessLocationFormScreenDesktop refused(container());
    refused.show();
    type(refused, {"Depot", "", "Kiel", "SH", "Germany", "24103", "", ""});
    pressSubmit(refused);
    // Busy ends on success as well as on failure, so the checks below have to tell which one it
    // was.
    ASSERT_TRUE(waitUntil([&] { return !refused.isBusy(); }));
    EXPECT_EQ(refused.errorText(), QStringLiteral("Failed to submit business location: Exception: This action is unauthorized."));
    EXPECT_EQ(refused.field(BusinessLocationFormScreenDesktop::Name)->text(), QStringLiteral("Depot"));
    EXPECT_TRUE(refused.submitButton()->isEnabled());
    EXPECT_NE(refused.result(), QDialog::Accepted);
    EXPECT_TRUE(refused.isVisible());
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
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_business_locations --gtest_filter=*Screenshots*
TEST_F(LocationsScreenTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    // Without the directory the test is skipped, so ordinary runs write no pictures.
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            // A new screen for each theme and language, so nothing of the previous picture carries
            // over.
            open();
            screen_->setLocale(locale);
            screen_->setLayoutDirection(locale.textDirection());
            // The condition is never true, so this simply lets the event loop run for 300 ms and
            // the page finish its layout and painting.
            waitUntil([] { return false; }, 300);
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            screen_->grab().save(QStringLiteral("%1/locations_%2_%3.png").arg(out, theme, lang));

            // Given a location, the form opens for editing, so the picture shows filled fields.
            BusinessLocationFormScreenDesktop form(container(), row("Main Store"));
            form.setLocale(locale);
            form.setLayoutDirection(locale.textDirection());
            form.show();
            // An empty city and a malformed email make the submit stop at validation, so the
            // picture includes the error texts.
            form.field(BusinessLocationFormScreenDesktop::City)->clear();
            form.field(BusinessLocationFormScreenDesktop::Email)->setText(QStringLiteral("wrong"));
            await(form.submit());
            waitUntil([] { return false; }, 200);
            form.grab().save(QStringLiteral("%1/location_form_%2_%3.png").arg(out, theme, lang));
        }
    }
    // The theme belongs to the application, not to this screen, so the light one is put back for
    // tests that run later in the same process.
    AppTheme::apply(*app, false);
}
