// The users list and what the form keeps, on the application's local database
// filled from the sandbox server, driven through their widgets.

#include "user_screens_fixture.h"

namespace {

// Each case sets its profile and then opens a new screen. The second case shows that the role name
// is matched by case: "Admin" with no permissions gets the whole menu, while "admin" gets only the
// View that user.view grants. The last shows that user.create without a right to view gives the
// denied page, with no add button either.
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
        // Stays empty for the denied page, where front() might have no row to return; the expected
        // menu is empty there too.
        QStringList menu;
        if (c.state == "table")
            for (const auto& a : screen->rowMenu(screen->table()->rows().front()))
                menu << a.text;
        EXPECT_EQ(menu, c.menu);
    }
}

// A double click opens the user's details whatever the rights to change
// users; their Edit is there only for who may edit, and opens the form.
TEST_F(UserScreensTest, ADoubleClickOpensTheDetailsWithEditForWhoMayEdit)
{
    const struct {
        const char* name;
        QJsonObject profile;
        bool edit;
    } cases[] = {
        {"administrator", profileOf({"Admin"}, {}), true},
        {"viewer", profileOf({}, {"user.view"}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setProfile(c.profile);
        auto screen = open();
        QTest::keyClicks(screen->searchBox(), QStringLiteral("priya"));
        // The list need not follow the keystrokes at once, so the rows are polled for up to 3000
        // ms. One row must remain, because the clicks below aim at row 0.
        ASSERT_TRUE(waitUntil([&] { return usernames(*screen) == QStringList{"priya.shah"}; }, 3000)) << usernames(*screen).join(",").toStdString();
        AppDataTable<User>* table = screen->table();
        // The column is found by its key, so reordering the columns does not break the test; -1
        // means it was not found and stops the test below.
        int column = -1;
        for (size_t i = 0; i < table->columns().size(); ++i)
            if (table->columns()[i].key == QStringLiteral("username"))
                column = int(i);
        ASSERT_GE(column, 0);
        QTableView* view = table->view();
        // Lets pending layout and paint events run first, so that visualRect gives the cell's
        // final place. That rectangle is in the viewport's coordinates, which is why the clicks go
        // to the viewport and not to the view.
        QApplication::processEvents();
        const QPoint at = view->visualRect(table->model()->index(0, column)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at); // QTest needs the press first
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        ConfirmDialog* details = nullptr;
        // The object name tells the details from any other ConfirmDialog. The lambda also assigns
        // the pointer, so after a successful wait it refers to the dialog that matched.
        ASSERT_TRUE(waitUntil([&] {
            details = topLevel<ConfirmDialog>();
            return details && details->objectName() == QStringLiteral("UserDetailsDialog");
        }, 3000));
        EXPECT_EQ(details->findChild<QLabel*>("detail_Username")->text(), QStringLiteral("priya.shah"));
        EXPECT_EQ(details->findChild<QLabel*>("detail_Role")->text(), QStringLiteral("Cashier"));
        EXPECT_EQ(details->confirmButton()->isVisible(), c.edit);
        if (c.edit) {
            QTest::mouseClick(details->confirmButton(), Qt::LeftButton);
            UserFormDialogContentDesktop* form = nullptr;
            // A failed expectation does not leave the test, so the pointer is checked before the
            // form is closed and the wait below still runs.
            EXPECT_TRUE(waitUntil([&] { return (form = topLevel<UserFormDialogContentDesktop>()) != nullptr; }, 3000));
            if (form)
                form->close();
        } else {
            details->reject();
        }
        // A dialog left visible would be the one topLevel finds in the next case, so each case
        // ends only when none is shown.
        EXPECT_TRUE(waitUntil([&] { return !topLevel<ConfirmDialog>(); }, 3000));
    }
}

TEST_F(UserScreensTest, TheListSearchesSortsAndExportsEveryMatchingUser)
{
    auto screen = open();
    EXPECT_EQ(usernames(*screen), (QStringList{"admin", "ana.silva", "cashier", "disabled", "priya.shah", "tom.becker"}));
    // Neither the capitals nor the double space may keep the search from finding tom.becker.
    QTest::keyClicks(screen->searchBox(), QStringLiteral("tom  BECKER"));
    EXPECT_TRUE(waitUntil([&] { return usernames(*screen) == QStringList{"tom.becker"}; }, 3000));
    screen->searchBox()->clear();
    // The contact number is searched though it is no column.
    QTest::keyClicks(screen->searchBox(), QStringLiteral("0105"));
    EXPECT_TRUE(waitUntil([&] { return usernames(*screen) == QStringList{"priya.shah"}; }, 3000));
    screen->searchBox()->clear();
    // The first call sorts by name upwards, the second with the same key turns the order round.
    // The names do not follow the usernames: reversed, priya.shah comes first, though tom.becker
    // is the last username.
    screen->sortBy(QStringLiteral("name"));
    EXPECT_TRUE(waitUntil([&] { return usernames(*screen).first() == "ana.silva"; }, 3000));
    screen->sortBy(QStringLiteral("name"));
    EXPECT_TRUE(waitUntil([&] { return usernames(*screen).first() == "priya.shah"; }, 3000));

    // The search box is empty again by now, so all six users are exported.
    const TableExportData data = awaitTask(screen->exportData());
    EXPECT_EQ(data.headers, (QStringList{"Username", "Name", "Role", "Email", "Status"}));
    ASSERT_EQ(data.rows.size(), 6);
    // The role comes from the local roles, else the user type.
    bool priyaIsCashier = false;
    // The indexes follow the headers checked above: 0 is Username, 2 is Role and 4 is Status.
    for (const QVariantList& row : data.rows)
        priyaIsCashier = priyaIsCashier || (row.at(0) == "priya.shah" && row.at(2) == "Cashier" && row.at(4) == "active");
    EXPECT_TRUE(priyaIsCashier);
}

// The name cell draws its user's status dot and name, and a search keystroke
// that puts another user (of the other status) in the first row redraws both;
// no widget per row is made for it.
TEST_F(UserScreensTest, ASearchRedrawsTheNameCellsWithTheirUsersStatus)
{
    auto screen = open();
    AppDataTable<User>* table = screen->table();
    int nameColumn = -1;
    for (size_t c = 0; c < table->columns().size(); ++c)
        if (table->columns()[c].key == QStringLiteral("name"))
            nameColumn = int(c);
    ASSERT_GE(nameColumn, 0);
    // The dot's middle in the first row, in the colour now drawn.
    const auto firstDot = [&] {
        QTableView* view = table->view();
        const QRect cell = view->visualRect(table->model()->index(0, nameColumn));
        const bool rtl = view->layoutDirection() == Qt::RightToLeft;
        // QRect::right() is left + width - 1, hence 7 on one side and 8 on the other: in a cell
        // from 0 with width 100 the dot's middle is at 8, or at 99 - 7 = 92 from right to left, 8
        // from its edge both times.
        const QPoint middle(rtl ? cell.right() - 7 : cell.left() + 8, cell.center().y());
        // The cell is measured in logical pixels but the grabbed image is in device pixels: at a
        // ratio of 2 the point (8, 15) is read at (16, 30).
        return view->viewport()->grab().toImage().pixelColor(middle * view->viewport()->devicePixelRatioF());
    };
    // Compared exactly with the pixel read, which works because the dot's middle lies away from
    // its blended edge.
    const QColor active(0x10, 0x7C, 0x10);
    const QColor inactive(0xC4, 0x2B, 0x1C);
    ASSERT_TRUE(waitUntil([&] { return !table->rows().empty(); }, 3000));
    EXPECT_EQ(firstDot(), active);
    EXPECT_EQ(table->model()->index(0, nameColumn).data().toString(), user_list::displayName(table->rows().front()));
    EXPECT_EQ(table->view()->indexWidget(table->model()->index(0, nameColumn)), nullptr);

    // The index stays (0, nameColumn) while the user behind it changes, so a cell that kept its
    // old drawing would still show the active colour.
    QTest::keyClicks(screen->searchBox(), QStringLiteral("disabled"));
    ASSERT_TRUE(waitUntil([&] { return usernames(*screen) == QStringList{"disabled"}; }, 3000));
    EXPECT_EQ(firstDot(), inactive);
    EXPECT_EQ(table->model()->index(0, nameColumn).data().toString(), user_list::displayName(table->rows().front()));

    screen->searchBox()->clear();
    // Waits for all six rows, so the dot is read from the full list and not from the search's
    // single row.
    ASSERT_TRUE(waitUntil([&] { return usernames(*screen).size() == 6; }, 3000));
    EXPECT_EQ(firstDot(), active);
}

TEST_F(UserScreensTest, ADeleteConfirmedThroughTheDialogHidesTheRowAndQueuesIt)
{
    auto screen = open();
    // Takes a copy of the user, as the table's rows change once the deletion goes through while
    // the test still needs this one.
    const User tom = [&] {
        for (const User& u : screen->table()->rows())
            if (u.username == QStringLiteral("tom.becker"))
                return u;
        return User();
    }();
    // Runs the menu's action directly, without opening the menu. It returns before the question is
    // answered, so the dialog is waited for afterwards.
    for (const auto& a : screen->rowMenu(tom))
        if (a.text == "Delete")
            a.run(tom);
    ConfirmDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirm = topLevel<ConfirmDialog>()) != nullptr; }, 3000));
    EXPECT_EQ(confirm->confirmButton()->text(), QStringLiteral("Yes, Delete"));
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !usernames(*screen).contains("tom.becker"); }, 3000));
    // SetUp left the connection off, so the deletion stays in the queue, where it names the user
    // by server id, 6 for tom.becker. The assertion also guards the at(0) calls.
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(queued().at(0).operationType, QStringLiteral("deleteUser"));
    EXPECT_EQ(queued().at(0).serverEntityId, QStringLiteral("6"));
}

TEST_F(UserScreensTest, TheListAndTheFormShowTheRoleContactAndLocationsKept)
{
    // This role has no server id, so the user below refers to it by the negative of its local id,
    // -7, and the list must still resolve that to "Floor".
    storeRole(7, std::nullopt);
    QJsonObject staff = newUser("nia.okafor", "nia@harbour-store.test");
    staff.insert("role_id", -7);
    awaitTask(users().createUser(staff));
    QJsonObject customer = newUser("sam.ito", "sam@harbour-store.test");
    customer.insert("user_type", "user_customer");
    // Without a role the Role column falls back on the user type, so user_customer reads "Customer
    // user".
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
        // Two entries: the listed contact 12 and the linked contact 31, which the form adds
        // itself. No name is known for 31, so its label is made from the id.
        ASSERT_TRUE(waitUntil([&] { return contact->count() == 2; }, 3000));
        EXPECT_EQ(contact->currentData().toString(), "31");
        EXPECT_EQ(contact->currentText(), "Contact 31");
    }
    // Tom's two locations are ticked; a row kept before the access was shows
    // neither every location nor any one, and says so.
    UserDbEntity old = *rowOfServer(2);
    // An empty optional means not known, which differs from a stored false or an empty list of
    // locations.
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
        // Steps count from 0, so this is the second page. It must be the current one, since
        // isVisible() below is false for a label on a hidden page.
        form.setCurrentStep(1);
        // The boxes are awaited, and there are two because SetUp stored two locations.
        ASSERT_TRUE(waitUntil([&] { return form.locationBoxes().size() == 2; }, 3000));
        // Holds for both rows: Tom's access is limited to his locations, and an unknown access
        // must not be shown as access to all.
        EXPECT_FALSE(form.optionBox("accessAllLocations")->isChecked());
        for (QCheckBox* box : form.locationBoxes())
            EXPECT_EQ(box->isChecked(), r.ticked) << box->objectName().toStdString();
        EXPECT_EQ(form.findChild<QLabel*>("locationsUnknown")->isVisible(), !r.ticked);
    }
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_users --gtest_filter=*Screenshots*
// The offscreen screen is 800 wide, narrower than the dialog's 1280: for
// pages as a laptop shows them give it a larger screen, e.g.
// QT_QPA_PLATFORM=offscreen:configfile=screens.json with
// {"screens": [{"name": "big", "x": 0, "y": 0, "width": 1920, "height": 1080}]}.

TEST_F(UserScreensTest, Screenshots)
{
    // A variable that is unset and one set to nothing both give an empty string, and both skip the
    // test.
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto shoot = [&](QWidget* w, const QString& name, const QString& theme, const char* lang) {
        saveScreenshot(w, out, name, theme, lang);
    };
    // The list and the dialog are built inside the callback, so each theme and language gets new
    // ones.
    forEachLook([&](const QString& theme, const char* lang) {
        auto list = open();
        shoot(list.get(), "users", theme, lang);
        // The dialog is a local object with the list as its parent. Declared after the list, it is
        // destroyed first and so leaves its parent before the list deletes its children; the other
        // order would delete it twice.
        UserFormDialogContentDesktop dialog(container(), UserRepository::toModel(*rowOfServer(6)), list.get());
        dialog.resize(1366, 768);
        dialog.show();
        dialog.notifier().updateField(QStringLiteral("accessAllLocations"), false);
        // Each page gets its own file name, from user_form_step0 up to kSteps - 1.
        for (int step = 0; step < UserFormDialogContentDesktop::kSteps; ++step) {
            dialog.setCurrentStep(step);
            shoot(&dialog, QStringLiteral("user_form_step%1").arg(step), theme, lang);
        }
    });
}

} // namespace
