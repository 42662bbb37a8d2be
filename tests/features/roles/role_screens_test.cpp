// The role and agent lists and forms on the application's local database
// filled from the sandbox server: the rights of each list, the form's
// permission and location choices, the read-only form offline, and the pages
// rendered for a look.

#include "roles_fixture.h"

#include "core/sync/sync_status.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/roles/views/role_form_screen_desktop.h"
#include "features/roles/views/role_list_screen_desktop.h"
#include "features/sales_commission_agents/views/sales_commission_agent_form_screen_desktop.h"
#include "features/sales_commission_agents/views/sales_commission_agent_list_screen_desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

QJsonObject profileOf(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

class RoleScreensTest : public RolesTest
{
protected:
    void SetUp() override
    {
        RolesTest::SetUp();
        setProfile(profileOf({"Admin"}, {}));
        storeLocations({{1, QString("Main Store")}, {2, std::nullopt}});
        awaitTask(roles().syncAndCacheRoles());
        awaitTask(agents().syncAndCacheAgents());
    }

    void setProfile(QJsonObject profile)
    {
        container().overrideWithBuild(userAuthProfileProvider, [profile](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(profile);
            return n;
        });
    }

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
};

struct Seen {
    bool add;
    QString state;
    QStringList menu; // of the row named in the case
    bool operator==(const Seen&) const = default;
};

template <class Screen, class Row>
Seen seen(Screen& screen, std::function<bool(const Row&)> pick)
{
    Seen out{screen.addButton()->isVisible(), screen.stateName(), {}};
    if (out.state == "table")
        for (const Row& r : screen.table()->rows())
            if (pick(r))
                for (const auto& a : screen.rowMenu(r))
                    out.menu << a.text;
    return out;
}

TEST_F(RoleScreensTest, TheListsFollowTheUsersRights)
{
    struct Case {
        QStringList roles;
        QStringList rights;
        QString roleName; // the stored name of the role whose menu is read
        Seen roleList;
        Seen agentList;
    };
    const Case cases[] = {
        {{"Admin"}, {}, "Supervisor#1", {true, "table", {"Edit", "Delete"}}, {true, "table", {"Edit", "Delete"}}},
        {{"Admin"}, {}, "Admin", {true, "table", {}}, {true, "table", {"Edit", "Delete"}}},
        {{"Admin"}, {}, "Cashier#1", {true, "table", {"Edit", "Delete"}}, {true, "table", {"Edit", "Delete"}}},
        {{}, {"roles.create"}, "Supervisor#1", {false, "denied", {}}, {false, "denied", {}}},
        {{}, {"roles.view", "roles.delete"}, "Supervisor#1", {false, "table", {"Delete"}}, {false, "denied", {}}},
        {{}, {"user.delete"}, "Supervisor#1", {false, "denied", {}}, {false, "table", {"Delete"}}},
        {{}, {"user.create"}, "Supervisor#1", {false, "denied", {}}, {true, "table", {}}},
    };
    for (const Case& c : cases) {
        setProfile(profileOf(c.roles, c.rights));
        auto roleList = open<RoleListScreenDesktop>();
        const QString name = c.roleName;
        const Seen gotRoles = seen<RoleListScreenDesktop, Role>(*roleList, [name](const Role& r) { return r.name == name; });
        EXPECT_EQ(gotRoles, c.roleList) << c.rights.join(',').toStdString() << " " << name.toStdString() << " -> "
                                        << gotRoles.state.toStdString() << " " << gotRoles.menu.join(',').toStdString();
        auto agentList = open<SalesCommissionAgentListScreenDesktop>();
        const Seen gotAgents = seen<SalesCommissionAgentListScreenDesktop, SalesCommissionAgent>(
            *agentList, [](const SalesCommissionAgent& a) { return a.firstName == "Nadia"; });
        EXPECT_EQ(gotAgents, c.agentList) << c.rights.join(',').toStdString() << " -> " << gotAgents.state.toStdString();
    }
}

TEST_F(RoleScreensTest, TheAgentSearchTakesEveryWord)
{
    server_->database().exec("INSERT INTO sales_commission_agents (business_id, first_name, cmmsn_percent) VALUES "
                             "(1, 'Ali', 5), (1, 'Ali', 7)");
    auto list = open<SalesCommissionAgentListScreenDesktop>();
    QTest::keyClicks(list->searchBox(), "ali 5");
    ASSERT_TRUE(waitUntil([&] { return list->table()->rows().size() == 1u; }, 5000));
    EXPECT_DOUBLE_EQ(list->table()->rows().front().cmmsnPercent, 5.0);

    // The phone number is shown isolated (its order kept in Arabic), found by
    // its digits and exported as it is.
    list->searchBox()->clear();
    QTest::keyClicks(list->searchBox(), "555 0201");
    ASSERT_TRUE(waitUntil([&] { return list->table()->rows().size() == 1u; }, 5000));
    const TableExportData exported = list->heldRowsExport();
    ASSERT_EQ(exported.rows.size(), 1);
    EXPECT_EQ(exported.rows.front().at(exported.headers.indexOf("Contact Number")).toString(), "+49 40 555 0201");
}

// The form offers the catalogue with the grants of the stored locations only,
// ticks what the role holds, and keeps a grant it does not show.
TEST_F(RoleScreensTest, TheFormOffersPermissionsAndLocationGrants)
{
    server_->database().exec("INSERT OR IGNORE INTO permissions (name) VALUES ('location.9')");
    server_->database().exec("INSERT INTO role_has_permissions (role_id, permission_id) SELECT 11, id FROM permissions "
                             "WHERE name = 'location.9'");
    RoleFormScreenDesktop form(container(), 11);
    form.show();
    ASSERT_TRUE(waitUntil([&] { return form.stateName() == "form" && form.permissionList()->count() > 0; }, 8000));
    EXPECT_EQ(form.nameBox()->text(), "Supervisor");
    EXPECT_TRUE(form.serviceStaffBox()->isChecked());
    QStringList ticked;
    QStringList labels;
    for (int i = 0; i < form.permissionList()->count(); ++i) {
        const QListWidgetItem* item = form.permissionList()->item(i);
        labels << item->text();
        if (item->checkState() == Qt::Checked)
            ticked << item->text();
    }
    EXPECT_TRUE(labels.contains("Location: Main Store"));
    EXPECT_TRUE(labels.contains("Location: #2"));
    EXPECT_FALSE(labels.contains("Location: #3"));
    EXPECT_EQ(ticked, (QStringList{"Product View", "Sell View", "Location: Main Store", "Location: #2"}));
    EXPECT_TRUE(form.selectedPermissions().contains("location.9"));

    // Unticking the second location and saving sends the hidden grant again.
    for (int i = 0; i < form.permissionList()->count(); ++i)
        if (form.permissionList()->item(i)->text() == "Location: #2")
            form.permissionList()->item(i)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(form.submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !form.isVisible(); }, 8000));
    EXPECT_EQ(serverGrants(11), (QStringList{"location.1", "location.9", "product.view", "sell.view"}));
    EXPECT_TRUE(serverRow("SELECT 1 FROM roles WHERE id = 11 AND name = 'Supervisor#1'"));
}

TEST_F(RoleScreensTest, OfflineAServerRoleOpensReadOnly)
{
    awaitTask(roles().getRoleFormData(std::nullopt)); // the catalogue, as any online opening of the form keeps it
    setConnected(false);
    RoleFormScreenDesktop form(container(), 11);
    form.show();
    ASSERT_TRUE(waitUntil([&] { return form.stateName() == "form"; }, 8000));
    EXPECT_TRUE(form.noticeLabel()->isVisible());
    EXPECT_FALSE(form.submitButton()->isEnabled());
    EXPECT_FALSE(form.permissionList()->isEnabled());

    RoleFormScreenDesktop fresh(container(), std::nullopt);
    fresh.show();
    ASSERT_TRUE(waitUntil([&] { return fresh.stateName() == "form"; }, 8000));
    EXPECT_FALSE(fresh.noticeLabel()->isVisible());
    EXPECT_TRUE(fresh.submitButton()->isEnabled());
    EXPECT_EQ(fresh.submitButton()->text(), "Add");
}

// The kind of each role reads in the screen's language; a search in that
// language finds by it.
TEST_F(RoleScreensTest, TheRoleKindsReadInArabic)
{
    auto list = open<RoleListScreenDesktop>();
    list->setLocale(QLocale(QLocale::Arabic));
    list->searchBox()->setText(QStringLiteral("طاقم الخدمة"));
    ASSERT_TRUE(waitUntil([&] { return list->table()->rows().size() == 1u; }, 5000));
    EXPECT_EQ(list->table()->rows().front().name, "Supervisor#1");
    const TableExportData exported = list->heldRowsExport();
    EXPECT_EQ(exported.rows.front().at(exported.headers.indexOf("Type")).toString(), "طاقم الخدمة");
}

// A role and an agent added offline show under their local ids; once the
// sync has sent them the lists read them again, so the rows carry the
// server's ids and a change made through them is sent as one of its records.
TEST_F(RoleScreensTest, AfterTheSyncTheListsShowWhatWasSent)
{
    auto roleList = open<RoleListScreenDesktop>();
    auto agentList = open<SalesCommissionAgentListScreenDesktop>();
    setConnected(false);
    awaitTask(roles().createRole(roleData("Night Shift", false, {"sell.view"})));
    AgentFormValues agent;
    agent.firstName = QStringLiteral("Lina");
    agent.cmmsnPercent = QStringLiteral("4");
    awaitTask(agents().createAgent(AgentForm::dataMap(agent, false)));
    container().invalidate(roleListProvider);
    container().invalidate(salesCommissionAgentListProvider);
    const auto roleId = [&] {
        for (const Role& r : roleList->table()->rows())
            if (r.name.startsWith("Night Shift"))
                return r.id;
        return 0;
    };
    const auto agentId = [&] {
        for (const SalesCommissionAgent& a : agentList->table()->rows())
            if (a.firstName == "Lina")
                return a.id.value_or(0);
        return qint64(0);
    };
    ASSERT_TRUE(waitUntil([&] { return roleId() < 0 && agentId() < 0; }, 8000));

    setConnected(true);
    EXPECT_EQ(replayQueue("Role"), 1);
    EXPECT_EQ(replayQueue("SalesCommissionAgent"), 1);
    container().read(syncStatusProvider).set(SyncStatus::success);
    EXPECT_TRUE(waitUntil([&] { return roleId() > 0 && agentId() > 0; }, 8000)) << roleId() << " " << agentId();
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_role_screens --gtest_filter=*Screenshots*
TEST_F(RoleScreensTest, Screenshots)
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
            auto roleList = open<RoleListScreenDesktop>();
            shoot(roleList.get(), "roles", theme, lang);
            RoleFormScreenDesktop roleForm(container(), 11);
            roleForm.show();
            waitUntil([&] { return roleForm.stateName() == "form" && roleForm.permissionList()->count() > 0; }, 8000);
            shoot(&roleForm, "role_form", theme, lang);
            auto agentList = open<SalesCommissionAgentListScreenDesktop>();
            shoot(agentList.get(), "agents", theme, lang);
            SalesCommissionAgentFormScreenDesktop agentForm(container(), agentList->table()->rows().front());
            agentForm.show();
            shoot(&agentForm, "agent_form", theme, lang);
        }
    }
    AppTheme::apply(*app, false);
}

} // namespace
