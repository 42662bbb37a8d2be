#pragma once

// The shared sandbox fixture with the business tables in its database and a
// way to mark the user signed in without the sign-in screens.

#include "core/session/auth_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/business_locations/business_test_support.h"
#include "sandbox_server/sandbox_database.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonObject>

namespace businesstest {

// The business tables in the test folder's database, against the sandbox.
class BusinessSandboxTest : public SandboxTest
{
protected:
    BusinessSandboxTest() { setup_.schema = businessSchema(); }

    // The start-up fills the permission profile's source; here it is a
    // profile without restrictions unless a test sets another.
    void configure(ProviderContainer& container) override
    {
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject(); }}));
    }

    // The sign-in state as authenticated, without the sign-in feature's repository.
    void markSignedIn()
    {
        User user;
        user.id = 1;
        container().overrideWith(authProvider,
                                 std::make_unique<AuthNotifier>(nullptr, nullptr, AuthState::authenticated(user)));
    }

    // The sign-in state as signed out, without the sign-in feature.
    void markSignedOut()
    {
        container().overrideWith(authProvider,
                                 std::make_unique<AuthNotifier>(nullptr, nullptr, AuthState::unauthenticated()));
    }
};

} // namespace businesstest
