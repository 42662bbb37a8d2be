// The users list and the five-step form on the application's local database
// filled from the sandbox server, driven through their widgets.

#include "users_fixture.h"

#include "core/theme/app_theme.h"
#include "core/widgets/confirm_dialog.h"
#include "features/business_locations/database/location_dao.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/users/providers/user_form_provider.h"
#include "features/users/views/user_form_screen_desktop.h"
#include "features/users/views/user_list_screen_desktop.h"
#include "test_support/wheel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

QJsonObject profileOf(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

class UserScreensTest : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        setProfile(profileOf({"Admin"}, {}));
        auto source = std::make_unique<UserAuthProfileSource>();
        source->load = [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{"isSuperadmin", true}}; };
        container().overrideWith(userAuthProfileSourceProvider, std::move(source));
        auto work = [](Connection& c) {
            for (const auto& [id, name] : {std::pair{1, QString("Main Store")}, std::pair{2, QString("Harbour Kiosk")}}) {
                BusinessLocationsTableCompanion row;
                row.id = id;
                row.name = std::optional<QString>(name);
                businessLocationsTable.insert(c, row, InsertMode::InsertOrReplace);
            }
            RolesTableCompanion role = RolesTableCompanion::insert(QStringLiteral("Cashier"), QStringLiteral("Cashier"), false, false);
            role.serverId = std::optional<qint64>(2);
            rolesTable.insert(c, role);
        };
        awaitTask(db().run(work));
        awaitTask(users().syncAndCacheAllUsers());
        // The list's own download behind it finds nothing new.
        setConnected(false);
    }

    void setProfile(QJsonObject profile)
    {
        container().overrideWithBuild(userAuthProfileProvider, [profile](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(profile);
            return n;
        });
    }

    std::unique_ptr<UserListScreenDesktop> open()
    {
        auto screen = std::make_unique<UserListScreenDesktop>(container());
        screen->resize(1280, 720);
        screen->show();
        EXPECT_TRUE(waitUntil([&] {
            const QString state = screen->stateName();
            return state == "denied" || (state == "table" && !screen->table()->rows().empty());
        }, 8000)) << screen->stateName().toStdString();
        return screen;
    }

    static QStringList usernames(const UserListScreenDesktop& screen)
    {
        QStringList out;
        for (const User& u : screen.table()->rows())
            out << u.username.value_or(QString());
        return out;
    }

    template <class W>
    static W* topLevel()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
};

} // namespace

TEST_F(UserScreensTest, TheRightsDecideWhatTheListOffers)
{
    const struct {
        QJsonObject profile;
        bool add;
        QStringList menu;
        QString state;
    } cases[] = {
        {profileOf({"Admin"}, {}), true, {"Edit", "View", "Delete"}, "table"},
        {profileOf({"admin"}, {"user.view"}), false, {"View"}, "table"},
        {profileOf({}, {"user.view", "user.update"}), false, {"Edit", "View"}, "table"},
        {profileOf({}, {"user.create"}), false, {}, "denied"},
    };
    for (const auto& c : cases) {
        setProfile(c.profile);
        auto screen = open();
        EXPECT_EQ(screen->stateName(), c.state);
        EXPECT_EQ(screen->addButton()->isVisible(), c.add);
        QStringList menu;
        if (c.state == "table")
            for (const auto& a : screen->rowMenu(screen->table()->rows().front()))
                menu << a.text;
        EXPECT_EQ(menu, c.menu);
    }
}

TEST_F(UserScreensTest, TheListSearchesSortsAndExportsEveryMatchingUser)
{
    auto screen = open();
    EXPECT_EQ(usernames(*screen), (QStringList{"admin", "ana.silva", "cashier", "disabled", "priya.shah", "tom.becker"}));
    QTest::keyClicks(screen->searchBox(), QStringLiteral("tom  BECKER"));
    EXPECT_TRUE(waitUntil([&] { return usernames(*screen) == QStringList{"tom.becker"}; }, 3000));
    screen->searchBox()->clear();
    // The contact number is searched though it is no column.
    QTest::keyClicks(screen->searchBox(), QStringLiteral("0105"));
    EXPECT_TRUE(waitUntil([&] { return usernames(*screen) == QStringList{"priya.shah"}; }, 3000));
    screen->searchBox()->clear();
    screen->sortBy(QStringLiteral("name"));
    EXPECT_TRUE(waitUntil([&] { return usernames(*screen).first() == "ana.silva"; }, 3000));
    screen->sortBy(QStringLiteral("name"));
    EXPECT_TRUE(waitUntil([&] { return usernames(*screen).first() == "priya.shah"; }, 3000));

    const TableExportData data = awaitTask(screen->exportData());
    EXPECT_EQ(data.headers, (QStringList{"Username", "Name", "Role", "Email", "Status"}));
    ASSERT_EQ(data.rows.size(), 6);
    // The role comes from the local roles, else the user type.
    bool priyaIsCashier = false;
    for (const QVariantList& row : data.rows)
        priyaIsCashier = priyaIsCashier || (row.at(0) == "priya.shah" && row.at(2) == "Cashier" && row.at(4) == "active");
    EXPECT_TRUE(priyaIsCashier);
}

TEST_F(UserScreensTest, ADeleteConfirmedThroughTheDialogHidesTheRowAndQueuesIt)
{
    auto screen = open();
    const User tom = [&] {
        for (const User& u : screen->table()->rows())
            if (u.username == QStringLiteral("tom.becker"))
                return u;
        return User();
    }();
    for (const auto& a : screen->rowMenu(tom))
        if (a.text == "Delete")
            a.run(tom);
    ConfirmDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirm = topLevel<ConfirmDialog>()) != nullptr; }, 3000));
    EXPECT_EQ(confirm->confirmButton()->text(), QStringLiteral("Yes, Delete"));
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !usernames(*screen).contains("tom.becker"); }, 3000));
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(queued().at(0).operationType, QStringLiteral("deleteUser"));
    EXPECT_EQ(queued().at(0).serverEntityId, QStringLiteral("6"));
}

TEST_F(UserScreensTest, AFailedSaveLeadsToTheFirstStepWithAnErrorAndAFilledFormCreatesTheUser)
{
    auto screen = open();
    UserFormDialogContentDesktop dialog(container(), std::nullopt, screen.get());
    dialog.show();
    EXPECT_FALSE(dialog.saveButton()->isEnabled()) << "nothing changed yet";
    QTest::mouseClick(dialog.stepButton(4), Qt::LeftButton);
    EXPECT_EQ(dialog.currentStep(), 4);
    EXPECT_FALSE(dialog.nextButton(4)->isEnabled());
    QTest::keyClicks(dialog.textBox("customField1"), QStringLiteral("Night shift"));
    ASSERT_TRUE(dialog.saveButton()->isEnabled());
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.currentStep() == 0; }, 3000));
    EXPECT_TRUE(dialog.stepErrors().value(0));
    EXPECT_TRUE(dialog.stepErrors().value(1)) << "no role chosen";
    EXPECT_EQ(dialog.errorLabel("firstName")->text(), QStringLiteral("First name is required."));
    EXPECT_TRUE(dialog.errorLabel("firstName")->isVisible());

    QTest::keyClicks(dialog.textBox("firstName"), QStringLiteral("Nia"));
    QTest::keyClicks(dialog.textBox("email"), QStringLiteral(" nia@harbour-store.test "));
    QTest::keyClicks(dialog.textBox("username"), QStringLiteral("nia.okafor"));
    QTest::keyClicks(dialog.textBox("password"), QStringLiteral("nia-secret-1"));
    QTest::keyClicks(dialog.textBox("confirmPassword"), QStringLiteral("nia-secret-1"));
    QTest::mouseClick(dialog.nextButton(0), Qt::LeftButton);
    EXPECT_EQ(dialog.currentStep(), 1);
    QComboBox* role = dialog.comboBox("roleId");
    ASSERT_TRUE(waitUntil([&] { return role->count() > 0; }, 3000));
    role->setCurrentIndex(0);
    Q_EMIT role->activated(0);
    // Limited to one location, ticked on its tile.
    QTest::mouseClick(dialog.optionBox("accessAllLocations"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.locationBoxes().size() == 2; }, 3000));
    QTest::mouseClick(dialog.locationBoxes().at(1), Qt::LeftButton);
    EXPECT_EQ(dialog.notifier().state().locationPermissions, QStringList{"2"});
    // A second tap anywhere on the tile withdraws it, a third grants it again.
    QTest::mouseClick(dialog.locationBoxes().at(1), Qt::LeftButton, {}, QPoint(dialog.locationBoxes().at(1)->width() - 4, 6));
    EXPECT_TRUE(dialog.notifier().state().locationPermissions.isEmpty());
    QTest::mouseClick(dialog.locationBoxes().at(1), Qt::LeftButton);
    EXPECT_EQ(dialog.notifier().state().locationPermissions, QStringList{"2"});
    QTest::keyClicks(dialog.textBox("commissionPercent"), QStringLiteral("12.5"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.errorLabel("commissionPercent")->isVisible(); }, 3000));
    EXPECT_EQ(dialog.currentStep(), 1) << "a fraction is refused with a message, not dropped";
    dialog.textBox("commissionPercent")->clear();
    QTest::keyClicks(dialog.textBox("commissionPercent"), QStringLiteral("12"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }, 5000));

    EXPECT_TRUE(waitUntil([&] { return usernames(*screen).contains("nia.okafor"); }, 3000));
    const QJsonObject payload = QJsonDocument::fromJson(queued().at(0).payload->toUtf8()).object();
    EXPECT_EQ(payload.value("email"), "nia@harbour-store.test");
    EXPECT_EQ(payload.value("cmmsn_percent"), 12);
    EXPECT_EQ(payload.value("location_permissions"), QJsonArray{2});
    EXPECT_EQ(payload.value("custom_field_1"), "Night shift");
}

TEST_F(UserScreensTest, SwitchingLoginOffEmptiesThePasswordsAndAnEditShowsWhatItSends)
{
    const std::optional<UserDbEntity> priya = rowOfServer(5);
    UserDbEntity row = *priya;
    // Its contact number is kept as contactNo: the box shows the number sent.
    UserFormDialogContentDesktop dialog(container(), UserRepository::toModel(row));
    dialog.show();
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("Edit User: Priya Shah"));
    EXPECT_EQ(dialog.textBox("contactNumber")->text(), QStringLiteral("+1 555 0105"));
    QTest::keyClicks(dialog.textBox("password"), QStringLiteral("abc"));
    QTest::mouseClick(dialog.optionBox("allowLogin"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.textBox("password")->text().isEmpty(); }, 3000));
    EXPECT_FALSE(dialog.notifier().state().password.has_value());
    EXPECT_FALSE(dialog.notifier().state().confirmPassword.has_value());
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
}

// Each step opens at its top, in a scroll area as tall as that step: no
// empty space below a short step, and nothing squeezed in a long one (the
// address boxes keep their three lines, the step buttons their height).
TEST_F(UserScreensTest, EachStepTakesItsOwnHeightAndOpensAtItsTop)
{
    UserFormDialogContentDesktop dialog(container(), std::nullopt);
    dialog.resize(1300, 740);
    dialog.show();
    auto* scroll = dialog.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // The password marks: one star, not the catalogue's and the form's.
    QString passwordLabel;
    for (const QLabel* l : dialog.findChild<QWidget*>("field_password")->findChildren<QLabel*>())
        if (l->text().contains("Password"))
            passwordLabel = l->text();
    EXPECT_EQ(passwordLabel.count(QLatin1Char('*')), 1) << passwordLabel.toStdString();
    for (const int step : {1, 2, 3, 4, 0, 3}) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        dialog.setCurrentStep(step);
        waitUntil([] { return false; }, 100);
        QWidget* page = dialog.page(step);
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << "step " << step;
        EXPECT_LE(scroll->widget()->height(), qMax(scroll->viewport()->height(), page->sizeHint().height() + 200)) << "step " << step;
        EXPECT_GE(dialog.nextButton(step)->height(), dialog.nextButton(step)->minimumSizeHint().height()) << "step " << step;
        if (step == 3)
            for (const char* key : {"permanentAddress", "currentAddress"})
                EXPECT_EQ(dialog.areaBox(key)->height(), dialog.areaBox(key)->minimumHeight()) << key;
    }
    // The step rail shows every subtitle whole, also where it takes two lines
    // (a large font makes each of them wrap here).
    QFont large = dialog.font();
    large.setPixelSize(15);
    for (const char* lang : {"en", "ar"}) {
        dialog.setLocale(QLocale(QString::fromLatin1(lang)));
        for (QLabel* label : dialog.findChildren<QLabel*>())
            label->setFont(large);
        dialog.setLocale(QLocale(QString::fromLatin1(lang == std::string("en") ? "ar" : "en")));
        dialog.setLocale(QLocale(QString::fromLatin1(lang)));
        waitUntil([] { return false; }, 100);
        for (int step = 0; step < UserFormDialogContentDesktop::kSteps; ++step) {
            const QList<QLabel*> texts = dialog.stepButton(step)->findChildren<QLabel*>();
            const QLabel* subtitle = texts.last();
            EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width())) << lang << " step " << step;
            EXPECT_LE(subtitle->geometry().bottom(), dialog.stepButton(step)->height()) << lang << " step " << step;
        }
    }
}

// Scrolling the form passes over its choice boxes without changing them; the
// address boxes keep their three lines under the theme's style sheet, also
// after a theme switch (the sheet's minimum height is set again then).
TEST_F(UserScreensTest, TheWheelKeepsEveryChoiceAndTheAddressBoxesKeepTheirLines)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppTheme::apply(*app, false);
    UserFormDialogContentDesktop dialog(container(), UserRepository::toModel(*rowOfServer(6)));
    dialog.resize(1300, 740);
    dialog.show();
    EXPECT_GE(expectWheelKeepsEveryChoice(&dialog), 4);
    dialog.setCurrentStep(3);
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        runDueEvents();
        for (const char* key : {"permanentAddress", "currentAddress"}) {
            QPlainTextEdit* box = dialog.areaBox(key);
            EXPECT_GE(box->height(), box->fontMetrics().lineSpacing() * 3) << key << (dark ? " dark" : " light");
        }
    }
    AppTheme::apply(*app, false);
}

// What the row keeps shows: in the list the role of a user not sent yet
// (a role not sent yet either) and a translated kind where no role is known;
// in the edit form the linked contact, the ticked locations, and a note
// where the locations are not known here.
TEST_F(UserScreensTest, TheListAndTheFormShowTheRoleContactAndLocationsKept)
{
    storeRole(7, std::nullopt);
    QJsonObject staff = newUser("nia.okafor", "nia@harbour-store.test");
    staff.insert("role_id", -7);
    awaitTask(users().createUser(staff));
    QJsonObject customer = newUser("sam.ito", "sam@harbour-store.test");
    customer.insert("user_type", "user_customer");
    customer.remove("role_id");
    customer.insert("crm_contact_id", 31);
    const User sam = awaitTask(users().createUser(customer));

    auto screen = open();
    const TableExportData data = awaitTask(screen->exportData());
    QMap<QString, QString> roles;
    for (const QVariantList& row : data.rows)
        roles.insert(row.at(0).toString(), row.at(2).toString());
    EXPECT_EQ(roles.value("nia.okafor"), "Floor");
    EXPECT_EQ(roles.value("sam.ito"), "Customer user");

    // The linked contact shows, though the customers listed lack it.
    customers_ = {UserContactChoice{12, QStringLiteral("Walk-In Customer")}};
    {
        UserFormDialogContentDesktop form(container(), sam);
        form.show();
        QComboBox* contact = form.comboBox("crmContactId");
        ASSERT_TRUE(waitUntil([&] { return contact->count() == 2; }, 3000));
        EXPECT_EQ(contact->currentData().toString(), "31");
        EXPECT_EQ(contact->currentText(), "Contact 31");
    }
    // Tom's two locations are ticked; a row kept before the access was shows
    // neither every location nor any one, and says so.
    UserDbEntity old = *rowOfServer(2);
    old.accessAllLocations.reset();
    old.locationPermissions.reset();
    const struct {
        const char* name;
        UserDbEntity row;
        bool ticked;
    } rows[] = {{"two locations", *rowOfServer(6), true}, {"not known", old, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        UserFormDialogContentDesktop form(container(), UserRepository::toModel(r.row));
        form.show();
        form.setCurrentStep(1);
        ASSERT_TRUE(waitUntil([&] { return form.locationBoxes().size() == 2; }, 3000));
        EXPECT_FALSE(form.optionBox("accessAllLocations")->isChecked());
        for (QCheckBox* box : form.locationBoxes())
            EXPECT_EQ(box->isChecked(), r.ticked) << box->objectName().toStdString();
        EXPECT_EQ(form.findChild<QLabel*>("locationsUnknown")->isVisible(), !r.ticked);
    }
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_user_screens --gtest_filter=*Screenshots*
// The offscreen screen is 800 wide, narrower than the dialog's 1280: for
// pages as a laptop shows them give it a larger screen, e.g.
// QT_QPA_PLATFORM=offscreen:configfile=screens.json with
// {"screens": [{"name": "big", "x": 0, "y": 0, "width": 1920, "height": 1080}]}.
TEST_F(UserScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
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
            auto list = open();
            shoot(list.get(), "users", theme, lang);
            UserFormDialogContentDesktop dialog(container(), UserRepository::toModel(*rowOfServer(6)), list.get());
            dialog.resize(1366, 768);
            dialog.show();
            dialog.notifier().updateField(QStringLiteral("accessAllLocations"), false);
            for (int step = 0; step < UserFormDialogContentDesktop::kSteps; ++step) {
                dialog.setCurrentStep(step);
                shoot(&dialog, QStringLiteral("user_form_step%1").arg(step), theme, lang);
            }
        }
    }
    AppTheme::apply(*app, false);
}
