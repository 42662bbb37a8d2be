// The role and agent lists on the application's local database filled from the
// sandbox server: the rights of each list, the agent search, and what the lists
// show after a sync.

#include "role_screens_fixture.h"

#include "core/forms/form_field_grid.h"
#include "core/widgets/info_bar.h"
#include "generated/l10n/s.h"

#include <QPointer>

namespace {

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
        {{"Admin"}, {}, "Cashier", {true, "table", {"Edit", "Delete"}}, {true, "table", {"Edit", "Delete"}}},
        {{}, {"roles.create"}, "Supervisor#1", {false, "denied", {}}, {false, "denied", {}}},
        {{}, {"roles.view", "roles.delete"}, "Supervisor#1", {false, "table", {"Delete"}}, {false, "denied", {}}},
        {{}, {"user.delete"}, "Supervisor#1", {false, "denied", {}}, {false, "table", {"Delete"}}},
        {{}, {"user.create"}, "Supervisor#1", {false, "denied", {}}, {true, "table", {}}},
    };
    for (const Case& c : cases) {
        setProfile(profileOf(c.roles, c.rights));
        auto roleList = open<RoleListScreen>();
        const QString name = c.roleName;
        const Seen gotRoles = seen<RoleListScreen, Role>(*roleList, [name](const Role& r) { return r.name == name; });
        EXPECT_EQ(gotRoles, c.roleList) << c.rights.join(',').toStdString() << " " << name.toStdString() << " -> "
                                        << gotRoles.state.toStdString() << " " << gotRoles.menu.join(',').toStdString();
        auto agentList = open<SalesCommissionAgentListScreen>();
        const Seen gotAgents = seen<SalesCommissionAgentListScreen, SalesCommissionAgent>(
            *agentList, [](const SalesCommissionAgent& a) { return a.firstName == "Nadia"; });
        EXPECT_EQ(gotAgents, c.agentList) << c.rights.join(',').toStdString() << " -> " << gotAgents.state.toStdString();
    }
}

TEST_F(RoleScreensTest, TheAgentSearchTakesEveryWord)
{
    server_->database().exec("INSERT INTO sales_commission_agents (business_id, first_name, cmmsn_percent) VALUES "
                             "(1, 'Ali', 5), (1, 'Ali', 7)");
    auto list = open<SalesCommissionAgentListScreen>();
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

// A new agent's bar says what became of it: added when the server answered,
// kept for later offline, and perhaps saved when the call went out and no
// verdict came back (it waits in the queue, to be looked up first).
TEST_F(RoleScreensTest, TheAgentFormSaysWhatBecameOfTheAgent)
{
    struct Case {
        const char* name;
        bool connected;
        std::optional<sandbox::FaultRule> fault;
        QString (S::*text)() const;
    };
    const Case cases[] = {
        {"answered", true, std::nullopt, &S::salesCommissionAgentForm_success_added},
        {"offline", false, std::nullopt, &S::common_savedForLater},
        {"a failure on the server's side", true, sandbox::FaultRule::fail(500, 1, "/sales-commission-agents").onlyFor("POST"),
         &S::common_savedAnswerLost},
        {"an answer cut after booking", true, sandbox::FaultRule::dropAfterRead(1, "/sales-commission-agents").onlyFor("POST"),
         &S::common_savedAnswerLost},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setConnected(c.connected);
        if (c.fault)
            server_->addFault(*c.fault);
        auto list = open<SalesCommissionAgentListScreen>();
        list->navigateToForm(std::nullopt);
        QPointer<CatalogueFormDialog> form = list->findChild<CatalogueFormDialog*>();
        ASSERT_TRUE(form && waitUntil([&] { return form->isVisible(); }));
        form->fields()->setValue("first_name", QStringLiteral("Agent %1").arg(++n));
        form->fields()->setValue("cmmsn_percent", "4");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !form; }, 10000));
        const QList<InfoBar*> bars = list->window()->findChildren<InfoBar*>();
        ASSERT_FALSE(bars.isEmpty());
        EXPECT_EQ(bars.last()->message(), (S::of(list.get()).*c.text)());
        server_->clearFaults();
    }
}

TEST_F(RoleScreensTest, AfterTheSyncTheListsShowWhatWasSent)
{
    auto roleList = open<RoleListScreen>();
    auto agentList = open<SalesCommissionAgentListScreen>();
    setConnected(false);
    awaitTask(roles().createRole(roleData("Night Shift", false, {"sell.view"})));
    awaitTask(agents().create(agent_form::record({{"first_name", "Lina"}, {"cmmsn_percent", "4"}}, false)));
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

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_roles --gtest_filter=*Screenshots*

} // namespace
