#pragma once

// What the payroll and allowance suites share: a signed-in sandbox, the
// user's rights as the test sets them, and no business profile (amounts
// written without a symbol).

#include "features/business_details/providers/business_details_provider.h"
#include "features/permissions_profile/profile_override.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "essentials_screen_fixture.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>

class PayrollSandboxTest : public SandboxTest
{
protected:
    PayrollSandboxTest() { setup_.signIn = true; }
    void configure(ProviderContainer& container) override
    {
        overrideUserAuthProfile(container, [this] { return std::optional<QJsonObject>(profile_); });
        container.overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
    }
    // The user's rights from now on: the screens already open follow them
    // as they follow a profile read again, and the screens made later read them.
    void setProfile(QJsonObject profile)
    {
        profile_ = std::move(profile);
        container().invalidate(userAuthProfileProvider);
    }

private:
    // Read by the profile's notifier whenever it is built: set through setProfile.
    QJsonObject profile_ = essentialsProfile({"Admin"}, {});
};
