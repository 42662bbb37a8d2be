#pragma once

// What the module's screen suites share: the module's client answered by a
// stand-in server, and the signed-in user's rights as each case sets them.

#include "../../core/online_resource/fake_resource_server.h"

#include "features/permissions_profile/profile_override.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

// A permission profile as the server sends it.
inline QJsonObject essentialsProfile(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

class EssentialsScreenTest : public SandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        container.overrideWith(dioProvider, fakeResourceClient(server_));
        overrideUserAuthProfile(container, [this] { return std::optional<QJsonObject>(profile_); });
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
        client();
    }
    // The requests of `method` sent so far (to `path` only, when given).
    QList<FakeResourceServer::Sent> sentWith(const QByteArray& method, const QString& path = {}) const
    {
        QList<FakeResourceServer::Sent> out;
        for (const auto& s : server_->sent())
            if (s.method == method && (path.isEmpty() || s.path == path))
                out.append(s);
        return out;
    }
    // Every request that is no read.
    QList<FakeResourceServer::Sent> writes() const
    {
        QList<FakeResourceServer::Sent> out;
        for (const auto& s : server_->sent())
            if (s.method != "GET")
                out.append(s);
        return out;
    }

    // The user's rights from now on: the screens already open follow them
    // as they follow a profile read again, and the screens made later read them.
    void setProfile(QJsonObject profile)
    {
        profile_ = std::move(profile);
        container().invalidate(userAuthProfileProvider);
    }

    FakeResourceServer* server_ = nullptr;

private:
    // Read by the profile's notifier whenever it is built: set through setProfile.
    QJsonObject profile_ = essentialsProfile({"Admin"}, {});
};
