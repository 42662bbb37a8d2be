/*
 * Sets up the state the contact tests start from: a session signed in to the sandbox server and a
 * local database built from contactsTestSchema(). The constructor chooses the options, configure()
 * gives the provider container the sync handlers of contacts and customer groups, and SetUp() then
 * brings the connection up. The small accessors read the repositories and the customer DAO from
 * that one container, so a test and the screens it opens share the same objects. queued() and
 * addUnsyncedSale() go to the database directly.
 */
#pragma once

// A sandbox server, signed in as the demo admin, and a local database with the
// contact, customer group and queue tables in a temporary folder. There is no
// sales table in this build yet: the fixture adds a small "sells_table" of its
// own so that the rules about contacts of unsynced sales can be shown.

#include "core/database/app_database.h"
#include "core/database/app_settings_table.h"
#include "core/database/connection.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation.h"
#include "core/database/schema.h"
#include "features/contacts/models/ledger_report.h"
#include "sandbox_server/sandbox_database.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/sync/contact_payment_sync_handler.h"
#include "features/contacts/sync/customer_sync_handler.h"
#include "features/customer_groups/database/customer_groups_table.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/repositories/customer_group_repository.h"
#include "core/http/services_test_support.h"
#include "core/sync/sync_registry.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonDocument>

inline std::shared_ptr<Schema> contactsTestSchema()
{
    auto s = std::make_shared<Schema>(29);
    s->table(customersTable).table(queuedOperationsTable).table(customerGroupsTable).table(appSettingsTable);
    s->onOpenSql(kCustomersTypeNameIndexSql);
    // A row needs an existing customers_table row by its foreign key, and counts as unsynced
    // unless told otherwise. IF NOT EXISTS lets the statement run again on a database that already
    // has the table.
    s->onOpenSql(QStringLiteral("CREATE TABLE IF NOT EXISTS sells_table (local_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "contact_local_id INTEGER NOT NULL REFERENCES customers_table (local_id), "
                                "is_synced INTEGER NOT NULL DEFAULT 0)"));
    return s;
}

class ContactsTest : public SandboxTest
{
protected:
    // GoogleTest runs the constructor before SetUp(), so these options stand before
    // SandboxTest::SetUp() starts.
    ContactsTest()
    {
        setup_.schema = contactsTestSchema();
        setup_.connectivityService = true;
        setup_.testOwnsSession = true;
        setup_.signIn = true;
    }

    // The sync registry as the start-up fills it for these two features.
    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerContactsSync(*registry);
        registerCustomerGroupsSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        // The connectivity provider needs a first value before setConnected() changes it. A failed
        // ASSERT here leaves SetUp() at once, and the test body is then not run.
        ASSERT_TRUE(waitUntil([this] { return container().read(connectivityProvider).state().hasValue(); }, 5000));
        setConnected(true);
        // One millisecond each keeps the pauses of a full download from slowing the tests.
        repo().setDownloadPauses(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
    }

    CustomerRepository& repo() { return container().read(customerRepositoryProvider); }
    CustomerDao& dao() { return container().read(customerDaoProvider); }
    CustomerGroupRepository& groups() { return container().read(customerGroupRepositoryProvider); }

    // Rows come in ascending id order, so the first one is the oldest queued operation.
    QList<QueuedOperation> queued(const QString& entityType)
    {
        auto work = [](Connection& c, const QString& type) {
            return queuedOperationsTable.select(
                c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == type)
                       .orderBy(queuedOperationsTable.col(&QueuedOperation::id).asc()));
        };
        return awaitTask(db().run(work, entityType));
    }

    // Returns the local_id of the new row.
    qint64 addUnsyncedSale(qint64 contactLocalId)
    {
        auto work = [contactLocalId](Connection& c) {
            c.execute(QStringLiteral("INSERT INTO sells_table (contact_local_id, is_synced) VALUES (?, 0)"), {contactLocalId});
            return c.lastInsertRowId();
        };
        return awaitTask(db().run(work));
    }
};

// Text that does not parse, or whose top level is an array, gives an empty object and no error.
inline QJsonObject jsonObject(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }
