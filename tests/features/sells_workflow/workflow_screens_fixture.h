#pragma once

// The base of the sales workflow screens' suites: a signed-in client against
// the sandbox with a local database, the workflow's sync handlers, a rights
// profile without restrictions, and the business profile without the sign-in
// chain behind it.

#include "core/sync/sync_registry.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/schema/app_schema.h"
#include "features/sells_workflow/sync/sale_workflow_sync_handler.h"
#include "test_support/sandbox_fixture.h"

class WorkflowScreensTest : public SandboxTest
{
protected:
    WorkflowScreensTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.testOwnsSession = true;
    }

    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerSalesWorkflowSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        provideSignInGateway(container);
        // The start-up fills the permission profile's source: here one without restrictions.
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject(); }}));
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        // The business profile without the sign-in chain behind it (which would
        // rebuild the API session from a secure storage that holds no token here).
        container().overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
        beforeConnecting();
        setConnected(true);
    }

    // What a suite puts on the server before the client goes online.
    virtual void beforeConnecting() {}
};
