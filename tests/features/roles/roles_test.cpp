// Roles against the sandbox server and the application's local database: the
// record's strict reading, the row lookups, the service's failures and the
// server-first writes with their queued fallback.

#include "roles_test_support.h"

namespace {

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

// The adapters say connected, but the program's reachability says the server
// cannot be reached: a role change is kept and queued at once, as every
// server-first entity's is, without a request that would wait to time out.
TEST_F(RolesTest, AnUnreachableServerQueuesAtOnceThoughTheAdaptersAreUp)
{
    awaitTask(roles().syncAndCacheRoles());
    // The adapters stay up (as set-up left them); only the reachability drops.
    container().read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::none));
    ASSERT_TRUE(waitUntil([&] { return !container().read(isConnectedProvider).value(); }, 5000));
    const int posts = requests("/roles", "POST");
    const int puts = requests("/roles/11", "PUT");

    const Role made = awaitTask(roles().createRole(roleData("Runner", true, {"sell.view"})));
    EXPECT_LT(made.id, 0);
    awaitTask(roles().updateRole(11, roleData("Supervisor", false, {})));
    EXPECT_EQ(requests("/roles", "POST"), posts);
    EXPECT_EQ(requests("/roles/11", "PUT"), puts);
    QStringList types;
    for (const QueuedOperation& op : queued("Role"))
        types << op.operationType;
    EXPECT_EQ(types, (QStringList{"createRole", "updateRole"}));
}

// A create whose answer was lost is not booked twice; the edit made before
// the replay reaches the server in the create; grants stay as they were.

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
    // catalogue does not know stays as the server names it, set apart.
    for (const Case& c : {Case{"user.view", "عرض المستخدم"}, Case{"product.create", "إنشاء المنتج"},
                          Case{"essentials.view", "عرض \u2068Essentials\u2069"},
                          Case{"location.12", "الموقع: \u2068Main Store\u2069"}})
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
