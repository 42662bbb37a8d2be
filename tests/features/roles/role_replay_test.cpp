// Roles against the sandbox server and the application's local database: the
// replay of queued role changes and the catalogue kept for the offline form.

#include "roles_test_support.h"

namespace {

TEST_F(RolesTest, AReplayedCreateIsBookedOnceWithTheLaterEdit)
{
    awaitTask(roles().syncAndCacheRoles());
    setConnected(false);
    const Role made = awaitTask(roles().createRole(roleData("Floor", false, {"sell.view", "location.1"})));
    awaitTask(roles().updateRole(made.id, roleData("Floor staff", true, {"sell.view", "location.1", "location.2"})));
    ASSERT_EQ(queued("Role").size(), 1);
    setConnected(true);

    server_->addFault(sandbox::FaultRule::dropAfterRead(1, "/roles"));
    QueuedOperation op = queued("Role").front();
    EXPECT_ANY_THROW(handleQueued(op));
    op = queued("Role").front();
    op.retryCount = 1;
    EXPECT_TRUE(handleQueued(op));
    const auto booked = server_->database().rows("SELECT id FROM roles WHERE name LIKE 'Floor staff%'");
    ASSERT_EQ(booked.size(), 1);
    const long long serverId = booked[0].toObject().value("id").toInteger();
    EXPECT_EQ(serverGrants(serverId), (QStringList{"location.1", "location.2", "sell.view"}));
    const auto row = awaitTask(roleDao().getRoleByLocalId(-made.id));
    ASSERT_TRUE(row && row->serverId);
    EXPECT_EQ(*row->serverId, serverId);
    EXPECT_FALSE(row->needsSync);
}

// A role made offline under a default role's name ("Admin") is not taken for
// that role when its replay looks for an earlier booking: the server refuses
// the name, and the default role stays its own.

TEST_F(RolesTest, AReplayNeverAdoptsADefaultRoleOfTheSameName)
{
    awaitTask(roles().syncAndCacheRoles());
    setConnected(false);
    const Role made = awaitTask(roles().createRole(roleData("Admin", false, {"sell.view"})));
    setConnected(true);
    QueuedOperation op = queued("Role").front();
    op.retryCount = 1; // an earlier attempt may have booked it
    EXPECT_ANY_THROW(handleQueued(op));
    const auto row = awaitTask(roleDao().getRoleByLocalId(-made.id));
    ASSERT_TRUE(row.has_value());
    EXPECT_NE(row->serverId.value_or(0), 1) << "the default Admin role was adopted";
    EXPECT_EQ(server_->database().rows("SELECT id FROM roles WHERE business_id = 1 AND name LIKE 'Admin%'").size(), 1);
}

// The demo's cashier role is the one its cashiers hold, shown once, and the
// owner edits it: its name unchanged, its rights widened.
TEST_F(RolesTest, TheDemoCashierRoleIsOneRoleTheOwnerEdits)
{
    awaitTask(roles().syncAndCacheRoles());
    const auto cashiers = server_->database().rows(
        "SELECT r.id FROM roles r WHERE r.business_id = 1 AND (r.name = 'Cashier' OR r.name LIKE 'Cashier#%')");
    ASSERT_EQ(cashiers.size(), 1) << "one role is shown as \"Cashier\"";
    const long long id = cashiers[0].toObject().value("id").toInteger();
    EXPECT_TRUE(server_->database().row("SELECT 1 FROM users WHERE username = 'cashier' AND role_id = ?", {id}));
    const RoleFormData form = awaitTask(roles().getRoleFormData(id));
    ASSERT_TRUE(form.role.has_value());
    EXPECT_FALSE(form.role->isDefault);
    const QStringList grants = form.assignedPermissions + QStringList{QStringLiteral("expense.add")};
    const Role saved = awaitTask(roles().updateRole(id, roleData(form.role->displayName, false, grants)));
    EXPECT_EQ(saved.displayName, QStringLiteral("Cashier"));
    EXPECT_TRUE(serverGrants(id).contains(QStringLiteral("expense.add")));
}

// An online create whose answer was lost is kept and replayed once: an edit
// made meanwhile rewrites the pending create (one operation waits), the
// replay finds the booked role by the name it was sent with instead of being
// refused for it or booking it again, and the edit then goes to that role.

TEST_F(RolesTest, AnOnlineCreateWhoseAnswerWasLostIsFoundByItsNameAndTheEditFollows)
{
    awaitTask(roles().syncAndCacheRoles());
    server_->addFault(sandbox::FaultRule::dropAfterRead(1, "/roles").onlyFor("POST"));
    const Role kept = awaitTask(roles().createRole(roleData("Courier", false, {"sell.view"})));
    ASSERT_LT(kept.id, 0) << "kept here when the answer was lost";
    ASSERT_EQ(server_->database().rows("SELECT id FROM roles WHERE name LIKE 'Courier#%'").size(), 1) << "the server booked it";
    awaitTask(roles().updateRole(kept.id, roleData("Courier lead", false, {"sell.view", "location.1"})));
    ASSERT_EQ(queued("Role").size(), 1);
    EXPECT_EQ(queued("Role").front().operationType, "createRole");

    EXPECT_EQ(replayQueue("Role"), 1); // the create, adopted; the edit queued for it
    EXPECT_EQ(replayQueue("Role"), 1); // the edit
    const auto booked = server_->database().rows("SELECT id, name FROM roles WHERE name LIKE 'Courier%'");
    ASSERT_EQ(booked.size(), 1) << "not booked twice";
    EXPECT_TRUE(booked[0].toObject().value("name").toString().startsWith("Courier lead#"));
    const long long serverId = booked[0].toObject().value("id").toInteger();
    EXPECT_EQ(serverGrants(serverId), (QStringList{"location.1", "sell.view"}));
    const auto row = awaitTask(roleDao().getRoleByLocalId(-kept.id));
    ASSERT_TRUE(row && row->serverId);
    EXPECT_EQ(*row->serverId, serverId);
    EXPECT_FALSE(row->needsSync);
    for (const QueuedOperation& op : queued("Role"))
        EXPECT_EQ(op.status, QueuedOperation::kStatusCompleted);
}

// Offline the grants of a server role are unknown: its form data says so and
// the form refuses to send a save that would wipe them.

TEST_F(RolesTest, AnOfflineEditNeverWipesTheGrants)
{
    awaitTask(roles().syncAndCacheRoles());
    const RoleFormData online = awaitTask(roles().getRoleFormData(11));
    EXPECT_TRUE(online.assignedKnown);
    EXPECT_EQ(online.assignedPermissions.size(), 4);
    const QStringList before = serverGrants(11);

    setConnected(false);
    const RoleFormData offline = awaitTask(roles().getRoleFormData(11));
    EXPECT_TRUE(offline.offline);
    EXPECT_FALSE(offline.assignedKnown);
    ASSERT_TRUE(offline.role);
    EXPECT_EQ(offline.role->name, "Supervisor#1");
    EXPECT_FALSE(RoleForm::saveAllowed(offline));
    RoleForm form(roles(), 11);
    EXPECT_EQ(awaitTask(form.submit(offline, RoleForm::initialValues(offline))), FormSubmitResult::refused);
    EXPECT_TRUE(queued("Role").isEmpty());

    // A role made here keeps its grants in its queued create: it opens writable.
    const Role made = awaitTask(roles().createRole(roleData("Porter", false, {"location.2"})));
    const RoleFormData local = awaitTask(roles().getRoleFormData(made.id));
    EXPECT_TRUE(local.assignedKnown);
    EXPECT_EQ(local.assignedPermissions, QStringList{"location.2"});

    setConnected(true);
    replayQueue("Role");
    EXPECT_EQ(serverGrants(11), before);
}

TEST_F(RolesTest, TheCatalogueIsKeptForTheOfflineForm)
{
    setConnected(false);
    try {
        awaitTask(roles().getRoleFormData(std::nullopt));
        FAIL() << "expected the missing catalogue";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(),
                  "Cannot create/edit roles offline. Please connect to the internet once to sync available permissions.");
    }
    // The roles' initial-sync step keeps the catalogue: the form opens
    // offline after a fresh sign-in without having been opened online.
    setConnected(true);
    const QList<InitialSyncStep> steps = container().read(syncRegistryProvider).steps(InitialSyncPhase::FirstGroup);
    const auto step = std::find_if(steps.cbegin(), steps.cend(),
                                   [](const InitialSyncStep& s) { return s.key == QStringLiteral("sync_step_fetching_roles"); });
    ASSERT_NE(step, steps.cend());
    InitialSyncRun run;
    std::optional<QCoro::Task<void>> task;
    const Provider<int> runner{QStringLiteral("stepRunner"), [&](Ref& ref) {
                                   task.emplace(step->task(ref, run));
                                   return std::make_unique<int>(0);
                               }};
    container().read(runner);
    const int formCalls = requests("/roles/form-data", "GET");
    awaitTask(std::move(*task));
    EXPECT_EQ(requests("/roles/form-data", "GET"), formCalls + 1);
    EXPECT_FALSE(awaitTask(roles().getCached()).isEmpty());
    setConnected(false);
    const RoleFormData offline = awaitTask(roles().getRoleFormData(std::nullopt));
    setConnected(true);
    const RoleFormData online = awaitTask(roles().getRoleFormData(std::nullopt));
    EXPECT_FALSE(online.role);
    EXPECT_EQ(offline.availablePermissions.size(), online.availablePermissions.size());
    EXPECT_EQ(offline.availablePermissions.front().guardName, "web");
    EXPECT_TRUE(std::is_sorted(offline.availablePermissions.cbegin(), offline.availablePermissions.cend(),
                               [](const PermissionModel& a, const PermissionModel& b) { return *a.name < *b.name; }));
}

// The form's name rule and its permission choices.

} // namespace
