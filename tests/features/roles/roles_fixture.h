/*
 * Gives role and agent tests one place to drive the repositories and then check both sides of a
 * write: the local queue and tables, and the sandbox server's own database and request counts. The
 * constructor chooses the set-up options, configure supplies the sync registry, and SetUp ends
 * with the connection on. Tests switch it off to make changes queue and on again to replay them.
 */
#pragma once

// A sandbox server signed in as the demo administrator, the application's
// local database in a temporary folder, and the role and agent sync handlers
// registered as the start-up does.

#include "core/database/queued_operation.h"
#include "core/sync/sync_registry.h"
#include "features/business_locations/database/location_dao.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/roles/database/role_dao.h"
#include "features/roles/providers/role_providers.h"
#include "features/roles/repositories/role_repository.h"
#include "features/roles/sync/role_sync_steps.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/schema/app_schema.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>

class RolesTest : public SandboxTest
{
protected:
    RolesTest()
    {
        // These options are set in the constructor so that they are in place before
        // SandboxTest::SetUp runs.
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.connectivityService = true;
    }

    void configure(ProviderContainer& container) override
    {
        // The registry is filled before it is moved into the container; tests later look up sync
        // steps in it by key.
        auto registry = std::make_unique<SyncRegistry>();
        registerRoleSyncSteps(*registry);
        registerSalesCommissionAgentSyncSteps(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        // Connectivity must have reported a first value before the state is forced on; the wait
        // gives it up to five seconds.
        ASSERT_TRUE(waitUntil([this] { return container().read(connectivityProvider).state().hasValue(); }, 5000));
        setConnected(true);
    }

    RoleRepository& roles() { return container().read(roleRepositoryProvider); }
    RoleDao& roleDao() { return container().read(roleDaoProvider); }
    SalesCommissionAgentRepository& agents() { return container().read(salesCommissionAgentRepositoryProvider); }

    // Returns the operations of one entity type in ascending id order, so front() is the oldest.
    // Status is not filtered: completed operations are returned too while their rows exist.
    QList<QueuedOperation> queued(const QString& entityType)
    {
        auto work = [](Connection& c, const QString& type) {
            return queuedOperationsTable.select(c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == type)
                                                       .orderBy(queuedOperationsTable.col(&QueuedOperation::id).asc()));
        };
        return awaitTask(db().run(work, entityType));
    }
    // Takes the path below the API prefix, so "/roles" counts "/desktopapi/api/roles". Tests take
    // the count before an action and compare it afterwards, which leaves out requests made during
    // set-up.
    int requests(const std::string& path, const std::string& method = {})
    {
        return server_->stats().requestCount("/desktopapi/api" + path, method);
    }
    // The permission names the server holds for a role.
    QStringList serverGrants(long long roleId)
    {
        // Read straight from the server's tables, without a request that would change the counts.
        // The names come sorted, so expected lists must be written in that order; a role without
        // grants and an unknown id both give an empty list.
        QStringList out;
        for (const QJsonValue& v : server_->database().rows("SELECT p.name FROM role_has_permissions rp JOIN permissions p "
                                                            "ON p.id = rp.permission_id WHERE rp.role_id = ? ORDER BY p.name",
                                                            {roleId}))
            out << v.toObject().value("name").toString();
        return out;
    }
    // The business locations as the business download leaves them.
    void storeLocations(const QList<std::pair<int, std::optional<QString>>>& places)
    {
        // The list is captured by value, so the work holds its own copy while the database runs
        // it.
        auto work = [places](Connection& c) {
            for (const auto& [id, name] : places) {
                BusinessLocationsTableCompanion row;
                row.id = id;
                row.name = name;
                // Storing an id again replaces its row instead of failing on the duplicate.
                businessLocationsTable.insert(c, row, InsertMode::InsertOrReplace);
            }
        };
        awaitTask(db().run(work));
    }
};

// Builds the same three keys as RoleForm::dataMap, with the name passed through untrimmed and the
// permissions in the order given.
inline QJsonObject roleData(const QString& name, bool staff, QStringList permissions)
{
    return {{"name", name}, {"is_service_staff", staff}, {"permissions", QJsonArray::fromStringList(permissions)}};
}
