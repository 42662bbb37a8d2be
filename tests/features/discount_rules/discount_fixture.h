/*
 * Sets up the sandbox for discount tests and gives them short ways to steer and observe it. The
 * constructor fills in the setup, configure replaces the profile providers, and SetUp goes online
 * once the base class is ready. Tests then call the repository through rules(), plant answers with
 * script() and count calls with requests(). Paths are given relative to the API.
 */
#pragma once
// A signed-in client against the sandbox server for the discount rules, with
// a permission profile the test chooses.

#include "test_support/sandbox_fixture.h"

#include "features/business_locations/providers/business_location_providers.h"
#include "features/discount_rules/providers/discount_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/schema/app_schema.h"
#include "features/permissions_profile/profile_override.h"

#include <QJsonArray>

class DiscountSandboxTest : public SandboxTest
{
protected:
    DiscountSandboxTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.testOwnsSession = true; // the offline read cache keeps copies for user "1"
    }

    void configure(ProviderContainer& container) override
    {
        // The profile source gives an empty object; the profile that tests see comes from the
        // override below, which reads profile_ each time it is called.
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject(); }}));
        overrideUserAuthProfile(container, [this]() -> std::optional<QJsonObject> { return profile_; });
    }

    void SetUp() override
    {
        // The base SetUp runs first, and the connection is switched on afterwards.
        SandboxTest::SetUp();
        setConnected(true);
    }

    static QJsonObject profileOf(QStringList roles, QStringList permissions)
    {
        return QJsonObject{{"roles", QJsonArray::fromStringList(roles)},
                           {"permissions", QJsonArray::fromStringList(permissions)},
                           {"active_modules", QJsonArray()}};
    }

    DiscountRepository& rules() { return container().read(discountRepositoryProvider); }

    // The next call of `method` to `path` (API-relative) is answered so, once.
    void script(const std::string& method, const std::string& path, int status, const std::string& body = {})
    {
        // The answer is a database row, with its values bound as parameters, so quotes in a JSON
        // body need no escaping.
        server().database().exec("INSERT INTO discount_scripted_answers (method, path, status, body) VALUES (?, ?, ?, ?)",
                                 {method, path, static_cast<long long>(status), body});
    }

    int requests(const std::string& path, const std::string& method = "GET")
    {
        return server().stats().requestCount("/desktopapi/api" + path, method);
    }

    // An admin without listed permissions, unless a test assigns another profile.
    QJsonObject profile_ = profileOf({"Admin"}, {});
};
