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
    // The rights of the user from now on (a screen made after this reads them).
    void setProfile(QJsonObject profile)
    {
        profile_ = std::move(profile);
        container().invalidate(userAuthProfileProvider);
    }

    QJsonObject profile_ = essentialsProfile({"Admin"}, {});
};
