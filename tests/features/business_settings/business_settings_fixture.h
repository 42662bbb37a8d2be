/*
 * Prepares a signed-in, connected session for the settings tests and gives them views of both ends
 * of a save. The constructor chooses the sandbox options, configure() replaces providers, and
 * SetUp() finishes with connectivity and an administrator profile. After that a test can compare
 * the operations queued in the local database with the requests and rows the sandbox server
 * recorded.
 */
#pragma once

// A sandbox server signed in as the demo administrator, the application's
// local database, keyring secrets in memory, and the settings form's sync
// handler registered as the start-up does.

#include "core/database/core_dao_providers.h"
#include "core/database/queued_operation.h"
#include "core/secrets/secret_providers.h"
#include "core/sync/sync_registry.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "features/business_settings/repositories/web_form_store.h"
#include "features/business_settings/sync/web_form_sync_handler.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/schema/app_schema.h"
#include "test_support/sandbox_fixture.h"
#include "features/permissions_profile/profile_override.h"

#include <QJsonArray>
#include <QJsonDocument>

class BusinessSettingsTest : public SandboxTest
{
protected:
    // Set in the constructor because the test framework calls it before SetUp(), where the base
    // class starts its work.
    BusinessSettingsTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.connectivityService = true;
    }

    void configure(ProviderContainer& container) override
    {
        // The handler has to be registered before the move below, which leaves this pointer empty.
        auto registry = std::make_unique<SyncRegistry>();
        registerWebFormSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        // Built as a pointer to the base type on purpose; make_unique would give a pointer to the
        // derived type.
        container.overrideWith(secureStoreBackendProvider, std::unique_ptr<SecureStoreBackend>(new MemorySecureStoreBackend));
        // The hook captures this fixture, so it must not run after the fixture is gone. It only
        // counts calls.
        container.read(businessSettingsHooksProvider).settingsSaved = [this](ProviderContainer&) { ++profileRefetches_; };
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        // The connectivity state arrives later than the start-up, so it must hold a value before
        // it is set to connected; a timeout ends the set-up here.
        ASSERT_TRUE(waitUntil([this] { return container().read(connectivityProvider).state().hasValue(); }, 5000));
        setConnected(true);
        // The role is given with an empty permission list; a test about narrower rights calls
        // setProfile() again with its own profile.
        setProfile(QJsonObject{{"roles", QJsonArray{"Admin"}}, {"permissions", QJsonArray{}}});
    }

    void setProfile(QJsonObject profile)
    {
        overrideUserAuthProfile(container(), profile);
    }

    // Returns the operations of one entity type by ascending id. The type is passed to run() as an
    // argument, so the work captures nothing.
    QList<QueuedOperation> queued(const QString& entityType)
    {
        auto work = [](Connection& c, const QString& type) {
            return queuedOperationsTable.select(c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == type)
                                                       .orderBy(queuedOperationsTable.col(&QueuedOperation::id).asc()));
        };
        return awaitTask(db().run(work, entityType));
    }
    // The path is the part after the API prefix: "/x" counts requests to "/desktopapi/api/x".
    int requests(const std::string& path, const std::string& method = {})
    {
        return server_->stats().requestCount("/desktopapi/api" + path, method);
    }
    // The settings the sandbox holds for the demo business.
    QJsonObject serverSettings()
    {
        const auto row = serverRow("SELECT name, settings_json FROM business WHERE id = 1");
        QJsonObject s = QJsonDocument::fromJson(row->value("settings_json").toString().toUtf8()).object();
        // The name column is written last and so wins over a "name" inside the stored JSON.
        s.insert("name", row->value("name"));
        return s;
    }
    // The parts of the last settings save the sandbox received, as "name=value"
    // ("name=file:logo.png;image/png" for a file).
    QStringList lastSettingsPost()
    {
        const auto row = serverRow("SELECT parts FROM settings_posts ORDER BY id DESC LIMIT 1");
        QStringList out;
        // With no save stored yet the list stays empty. Each part is an array of name and value,
        // so ["a","1"] becomes "a=1".
        if (row)
            for (const QJsonValue& v : QJsonDocument::fromJson(row->value("parts").toString().toUtf8()).array())
                out << v.toArray().at(0).toString() + "=" + v.toArray().at(1).toString();
        return out;
    }
    // The body of the last request of that method to an API path.
    QString lastBody(const std::string& path, const std::string& method = "POST")
    {
        const std::string full = "/desktopapi/api" + path;
        QString body;
        // There is no early exit, so a later match overwrites an earlier one. An empty result
        // means no match or an empty body.
        for (const auto& r : server_->stats().requests())
            if (r.path == full && r.method == method)
                body = QString::fromStdString(r.body);
        return body;
    }
    void offerWebForms(bool offered) { server_->faults().setWebFormsOffered(offered); }

    // Raised by the settingsSaved hook that configure() installs.
    int profileRefetches_ = 0;
};
