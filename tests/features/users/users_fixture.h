/*
 * Lets tests drive the user repository over a real local table and the sandbox server, and look at
 * the result from each side. The constructor fills setup_ and configure() replaces providers;
 * users() then gives the repository under test. The closures handed to the providers read this
 * fixture's members at the time of the call, so a test can change me_, signedIn_, customers_ or
 * localContacts_ halfway and the next call sees it. The query helpers read the local rows, the
 * queued operations, the server's table and its request counts.
 */
#pragma once

// A sandbox server signed in as the demo administrator (user 1 of business
// 1), the application's local database in a temporary folder, the users'
// sync handler registered as the start-up does, a keyring in memory, and a
// repository whose sync requests are counted instead of run.

#include "core/database/queued_operation.h"
#include "core/secrets/secret_providers.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_registry.h"
#include "features/roles/database/role_dao.h"
#include "features/roles/providers/role_providers.h"
#include "features/schema/app_schema.h"
#include "features/users/providers/user_form_sources.h"
#include "features/users/providers/user_providers.h"
#include "features/users/sync/user_sync_steps.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

class UsersTest : public SandboxTest
{
protected:
    UsersTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.connectivityService = true;
        me_.id = 1;
        me_.businessId = 1;
        me_.username = QStringLiteral("admin");
    }

    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerUserSyncSteps(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        container.overrideWith(secureStoreBackendProvider, std::unique_ptr<SecureStoreBackend>(std::make_unique<MemorySecureStoreBackend>()));
        auto sources = std::make_unique<UserFormSources>();
        sources->customers = [this](ProviderContainer&) -> QCoro::Task<QList<UserContactChoice>> {
            QList<UserContactChoice> copy = customers_;
            co_return copy;
        };
        sources->contactByLocalId = [this](ProviderContainer&, qint64 localId) -> QCoro::Task<UserContactLookup> {
            co_return localContacts_.value(localId);
        };
        container.overrideWith(userFormSourcesProvider, std::move(sources));
        container.overrideWithBuild(userRepositoryProvider, [this](Ref& ref) {
            ProviderContainer* c = &ref.container();
            UserRepositoryContext context;
            // Keeps the container's address and not ref, which is just a parameter of this build,
            // since the closure outlives the build. No connectivity value yet counts as offline.
            context.isOnline = [c] {
                const ConnectivityResult* result = c->read(connectivityProvider).state().valueOrNull();
                return result && *result != ConnectivityResult::none;
            };
            context.signedInUser = [this]() -> std::optional<User> { return signedIn_ ? std::optional<User>(me_) : std::nullopt; };
            context.startSync = [this] { ++syncRequests_; };
            context.protector = &ref.read(secretProtectorProvider);
            return std::make_unique<UserRepository>(ref.read(userDaoProvider), ref.read(userServiceProvider), std::move(context));
        });
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        // Without a first value isOnline answers no, so a test body starts only once there is one.
        ASSERT_TRUE(waitUntil([this] { return container().read(connectivityProvider).state().hasValue(); }, 5000));
        setConnected(true);
    }

    UserRepository& users() { return container().read(userRepositoryProvider); }
    UserDao& userDao() { return container().read(userDaoProvider); }

    QList<QueuedOperation> queued()
    {
        auto work = [](Connection& c) {
            // Sorted by id, lowest first, so a test can rely on the order; other entity types are
            // left out.
            return queuedOperationsTable.select(c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == QStringLiteral("User"))
                                                       .orderBy(queuedOperationsTable.col(&QueuedOperation::id).asc()));
        };
        return awaitTask(db().run(work));
    }
    QList<UserDbEntity> rows()
    {
        return awaitTask(db().run([](Connection& c) { return usersTable.select(c, Query().orderBy(usersTable.col(&UserDbEntity::id).asc())); }));
    }
    std::optional<UserDbEntity> rowOfServer(qint64 serverId)
    {
        // A row with no server id never matches, as an empty optional equals no number.
        for (const UserDbEntity& r : rows())
            if (r.serverId == serverId)
                return r;
        return std::nullopt;
    }
    long long serverCount(const std::string& where, const sandbox::SqlArgs& args = {})
    {
        // where is pasted into the statement, so it may not be empty; values belong in args, as in
        // serverCount("username = ?", {name}). COUNT gives one row even when nothing matches, so
        // there is a row to read.
        return server_->database().row("SELECT COUNT(*) AS n FROM users WHERE " + where, args)->value("n").toInteger();
    }
    int requests(const std::string& path, const std::string& method = {})
    {
        // Takes the path below the API root with its leading slash: "/users" counts
        // "/desktopapi/api/users".
        return server_->stats().requestCount("/desktopapi/api" + path, method);
    }
    // A role of the local table under this local id.
    void storeRole(qint64 localId, std::optional<qint64> serverId)
    {
        auto work = [localId, serverId](Connection& c) {
            RolesTableCompanion row = RolesTableCompanion::insert(QStringLiteral("Floor#1"), QStringLiteral("Floor"), false, false);
            // The row takes the id given here instead of one chosen by the database; an empty
            // serverId leaves the role without a server's id.
            row.localId = localId;
            row.serverId = serverId;
            rolesTable.insert(c, row);
        };
        awaitTask(db().run(work));
    }

    // A filled-in form whose two passwords agree. bank_details is JSON held as a text, hence the
    // escaped quotes. To test one field, change it in the returned object.
    static QJsonObject newUser(const QString& username, const QString& email)
    {
        return {{"username", username},        {"email", email},   {"user_type", "user"},           {"first_name", "Nia"},
                {"last_name", "Okafor"},       {"status", "active"}, {"allow_login", true},          {"password", "nia-secret-1"},
                {"role_id", 2},                {"access_all_locations", true}, {"location_permissions", QJsonArray{}},
                {"selected_contacts", false},  {"id_proof_number", "P-123456"},
                {"bank_details", "{\"account_number\":\"GB00 1234\"}"}, {"password_confirmation", "nia-secret-1"}};
    }

    User me_;
    bool signedIn_ = true;
    int syncRequests_ = 0;
    QList<UserContactChoice> customers_;
    QHash<qint64, UserContactLookup> localContacts_;
};
