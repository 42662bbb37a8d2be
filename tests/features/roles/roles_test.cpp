// Roles against the sandbox server and the application's local database: the
// record's strict reading, the row lookups, the service's failures, the
// server-first writes with their queued fallback and the replay.

#include "roles_fixture.h"

#include "core/json/json_readers.h"
#include "core/sync/sync_handler.h"
#include "features/roles/providers/role_form.h"
#include "generated/l10n/s.h"

#include <QWidget>

namespace {

QJsonObject jsonOf(const char* text) { return QJsonDocument::fromJson(text).object(); }

TEST(RoleRecord, ReadsStrictlyAndTellsWhatMayBeChanged)
{
    const Role cashier = Role::fromJson(jsonOf(R"({"id": 3, "name": "Cashier#1", "displayName": "Cashier",
                                                  "isDefault": true, "isServiceStaff": false})"));
    EXPECT_EQ(cashier.id, 3);
    EXPECT_FALSE(cashier.businessId);
    EXPECT_FALSE(cashier.permissions);
    EXPECT_FALSE(cashier.createdAt);
    EXPECT_EQ(Role::fromJson(jsonOf(R"({"id": 12.0, "name": "A", "displayName": "A", "isDefault": false,
                                        "isServiceStaff": false})")).id, 12);
    for (const char* bad : {R"({"id": 1, "name": "A", "displayName": "A", "isDefault": 1, "isServiceStaff": false})",
                            R"({"id": 1, "name": "A", "isDefault": false, "isServiceStaff": false})",
                            R"({"id": "1", "name": "A", "displayName": "A", "isDefault": false, "isServiceStaff": false})",
                            R"({"id": 1, "name": "A", "displayName": "A", "isDefault": false, "isServiceStaff": false,
                                "createdAt": "yesterday"})",
                            R"({"id": 1, "name": "A", "displayName": "A", "isDefault": false, "isServiceStaff": false,
                                "permissions": ["roles.view"]})"})
        EXPECT_THROW(Role::fromJson(jsonOf(bad)), JsonReadError) << bad;

    // An empty list and a missing one are not the same role; permissions compare by name.
    const Role empty = Role::fromJson(jsonOf(R"({"id": 1, "name": "A", "displayName": "A", "isDefault": false,
                                                "isServiceStaff": false, "permissions": []})"));
    const Role none = Role::fromJson(jsonOf(R"({"id": 1, "name": "A", "displayName": "A", "isDefault": false,
                                               "isServiceStaff": false, "permissions": null})"));
    EXPECT_NE(empty, none);
    EXPECT_EQ(PermissionModel::fromJson(jsonOf(R"({"id": 1, "name": "sell.view", "guardName": "web"})")),
              PermissionModel::fromJson(jsonOf(R"({"id": 9, "name": "sell.view"})")));
    EXPECT_EQ(Role::fromJson(none.toJson()), none);

    struct Case {
        const char* name;
        bool isDefault;
        bool canModify;
    };
    for (const Case& c : {Case{"Admin#1", true, false}, Case{"Admin#1", false, true}, Case{"CASHIER#7", true, true},
                          Case{"cashier", true, false}, Case{"Cashier#1", true, true}}) {
        Role r;
        r.name = QString::fromLatin1(c.name);
        r.isDefault = c.isDefault;
        EXPECT_EQ(r.canModify(), c.canModify) << c.name << " default " << c.isDefault;
    }
}

TEST(RoleService, SpecialStatusesHaveTheirOwnWords)
{
    ApiResponse bare;
    bare.statusCode = 403;
    EXPECT_EQ(RoleEntity::refusalText("delete", 403, 5, ApiError::badResponse(bare)), "Cannot delete default role.");
    bare.statusCode = 409;
    EXPECT_EQ(RoleEntity::refusalText("delete", 409, 5, ApiError::badResponse(bare)), "Role is in use.");
    bare.statusCode = 404;
    EXPECT_EQ(RoleEntity::refusalText("update", 404, 12, ApiError::badResponse(bare)), "Role with ID 12 not found.");
    EXPECT_FALSE(RoleEntity::refusalText("update", 409, 12, ApiError::badResponse(bare)));
}

TEST_F(RolesTest, RowsAreFoundByServerIdOrNegatedLocalId)
{
    awaitTask(roles().syncAndCacheRoles());
    setConnected(false);
    const Role made = awaitTask(roles().createRole(roleData("Night shift", false, {})));
    ASSERT_LT(made.id, 0);
    EXPECT_EQ(awaitTask(roleDao().getRoleByServerIdOrLocalId(made.id)).localId, -made.id);
    EXPECT_EQ(awaitTask(roleDao().getRoleByServerIdOrLocalId(11)).serverId, 11);
    EXPECT_THROW(awaitTask(roleDao().getRoleByServerIdOrLocalId(0)), AppException);
}

// Each failure the server answers with, as the caller sees it.
TEST_F(RolesTest, TheServerSaysWhyItRefuses)
{
    RoleService& service = container().read(roleServiceProvider);
    struct Case {
        std::function<QCoro::Task<void>()> call;
        QString message;
        bool notFound;
    };
    const Case cases[] = {
        {[&]() -> QCoro::Task<void> { co_await service.deleteRole(1); }, "Cannot delete default role.", false},
        {[&]() -> QCoro::Task<void> { co_await service.deleteRole(2); }, "Role is in use.", false},
        {[&]() -> QCoro::Task<void> { co_await service.deleteRole(999); }, "Role with ID 999 not found.", true},
        {[&]() -> QCoro::Task<void> {
             const QJsonObject data = roleData("X", false, QStringList{});
             co_await service.updateRole(999, data);
         },
         "Role with ID 999 not found.", true},
        {[&]() -> QCoro::Task<void> {
             const QJsonObject data = roleData("Supervisor", false, QStringList{"no.such"});
             co_await service.createRole(data);
         },
         "The name has already been taken.; The selected permissions are invalid.", false},
    };
    server_->database().exec("UPDATE users SET role_id = 2 WHERE username = 'cashier'");
    for (const Case& c : cases) {
        try {
            awaitTask(c.call());
            ADD_FAILURE() << "expected " << c.message.toStdString();
        } catch (const NotFoundException& e) {
            EXPECT_TRUE(c.notFound);
            EXPECT_EQ(e.message(), c.message);
        } catch (const AppException& e) {
            EXPECT_FALSE(c.notFound) << e.message().toStdString();
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(RolesTest, OfflineChangesAreStoredAndQueuedOnlineRefusalsAreShown)
{
    awaitTask(roles().syncAndCacheRoles());
    setConnected(false);
    const Role made = awaitTask(roles().createRole(roleData("Runner", true, {"sell.view"})));
    EXPECT_LT(made.id, 0);
    EXPECT_EQ(made.displayName, "Runner");
    EXPECT_FALSE(made.isDefault);
    QList<QueuedOperation> ops = queued("Role");
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, "createRole");
    EXPECT_EQ(ops[0].status, "pending");

    // Deleting a role never sent: its row and its queue go, nothing is asked of the server.
    setConnected(true);
    const int deletes = requests("/roles", "DELETE");
    awaitTask(roles().deleteRole(made.id));
    EXPECT_TRUE(queued("Role").isEmpty());
    EXPECT_FALSE(awaitTask(roleDao().getRoleByLocalId(-made.id)));
    EXPECT_EQ(requests("/roles", "DELETE"), deletes);

    // A refusal on the merits is shown, nothing stored or queued.
    server_->database().exec("UPDATE users SET role_id = 11 WHERE username = 'cashier'");
    EXPECT_THROW(awaitTask(roles().deleteRole(11)), AppException);
    EXPECT_THROW(awaitTask(roles().createRole(roleData("Supervisor", false, {}))), AppException);
    EXPECT_TRUE(queued("Role").isEmpty());
    EXPECT_FALSE(awaitTask(roleDao().getRoleByServerIdOrLocalId(11)).isDeletedLocally);

    // Gone on the server: deleted here too, nothing queued.
    server_->database().exec("UPDATE users SET role_id = 2 WHERE role_id = 11");
    server_->database().exec("DELETE FROM roles WHERE id = 11");
    awaitTask(roles().deleteRole(11));
    EXPECT_THROW(awaitTask(roleDao().getRoleByServerIdOrLocalId(11)), AppException);

    // An unreachable server queues.
    server_->addFault(sandbox::FaultRule::fail(503, 1, "/roles"));
    EXPECT_LT(awaitTask(roles().createRole(roleData("Later", false, {}))).id, 0);
    EXPECT_EQ(queued("Role").size(), 1);
}

// A create whose answer was lost is not booked twice; the edit made before
// the replay reaches the server in the create; grants stay as they were.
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

// A role made offline under a default role's name ("Cashier" beside
// "Cashier#1") is not taken for that role when its replay looks for an earlier
// booking: the server refuses the name, and the default role stays its own.
TEST_F(RolesTest, AReplayNeverAdoptsADefaultRoleOfTheSameName)
{
    awaitTask(roles().syncAndCacheRoles());
    setConnected(false);
    const Role made = awaitTask(roles().createRole(roleData("Cashier", false, {"sell.view"})));
    setConnected(true);
    QueuedOperation op = queued("Role").front();
    op.retryCount = 1; // an earlier attempt may have booked it
    EXPECT_ANY_THROW(handleQueued(op));
    const auto row = awaitTask(roleDao().getRoleByLocalId(-made.id));
    ASSERT_TRUE(row.has_value());
    EXPECT_NE(row->serverId.value_or(0), 10) << "the default Cashier role was adopted";
    EXPECT_EQ(server_->database().rows("SELECT id FROM roles WHERE name LIKE 'Cashier#%'").size(), 1);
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
TEST(RoleFormRules, NamesLabelsAndLocationGrants)
{
    Role cashier;
    cashier.id = 10;
    cashier.name = "Cashier#1";
    cashier.displayName = "Cashier";
    cashier.isDefault = true;
    // The display name unchanged keeps the stored name; a changed one is sent trimmed.
    EXPECT_EQ(RoleForm::dataMap({"Cashier", false, {}}, cashier).value("name"), "Cashier#1");
    EXPECT_EQ(RoleForm::dataMap({"  Till  ", false, {}}, cashier).value("name"), "Till");
    EXPECT_EQ(RoleForm::dataMap({" New ", true, {"b", "a"}}, std::nullopt),
              (QJsonObject{{"name", "New"}, {"is_service_staff", true}, {"permissions", QJsonArray{"b", "a"}}}));

    const QHash<int, QString> places = RoleForm::locationLabels({{12, QString("Main Store")}, {13, std::nullopt}});
    struct Case {
        const char* name;
        const char* label;
    };
    QWidget english, arabic;
    english.setLocale(QLocale(QLocale::English));
    arabic.setLocale(QLocale(QLocale::Arabic));
    const S& en = S::of(&english);
    const S& ar = S::of(&arabic);
    for (const Case& c : {Case{"sell.create", "Sell Create"}, Case{"access_sell_return", "Access sell return"},
                          Case{"essentials.crud_all_attendance", "Essentials Crud all attendance"},
                          Case{"tax_rate.view", "Tax rate View"}, Case{"view_cash_register", "View cash register"},
                          Case{"location.12", "Location: Main Store"}, Case{"location.13", "Location: #13"}})
        EXPECT_EQ(RoleForm::permissionLabel(c.name, places, en), c.label) << c.name;
    // In Arabic the known words are translated, the action first; a word the
    // catalogue does not know stays as the server names it.
    for (const Case& c : {Case{"user.view", "عرض المستخدم"}, Case{"product.create", "إنشاء المنتج"},
                          Case{"essentials.view", "عرض Essentials"}, Case{"location.12", "الموقع: Main Store"}})
        EXPECT_EQ(RoleForm::permissionLabel(c.name, places, ar), QString::fromUtf8(c.label)) << c.name;
    EXPECT_EQ(RoleForm::locationIdOf(QString("location.7")), 7);
    EXPECT_FALSE(RoleForm::locationIdOf(QString("location.7x")));

    QList<PermissionModel> available{{1, "sell.view", {}}, {2, "location.9", {}}, {3, "location.12", {}}};
    QStringList shown;
    for (const RolePermissionEntry& e : RoleForm::shownPermissions(available, places, en))
        shown << e.name;
    EXPECT_EQ(shown, (QStringList{"sell.view", "location.12"}));
    // A hidden grant stays selected and is sent again.
    RoleFormData data;
    data.role = cashier;
    data.assignedPermissions = {"location.9", "sell.view"};
    EXPECT_EQ(RoleForm::initialValues(data).permissions, (QStringList{"location.9", "sell.view"}));
}

} // namespace
