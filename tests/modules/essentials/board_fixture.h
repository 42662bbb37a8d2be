#pragma once

// The message board, the sales targets and the to-dos over the module's
// client, answered by a stand-in server, with a signed-in user and a
// permission profile the test chooses.

#include "../../core/online_resource/fake_resource_server.h"

#include "core/session/auth_provider.h"
#include "features/permissions_profile/profile_override.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "modules/essentials/repositories/essentials_repository.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

inline QJsonObject boardProfile(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

class BoardTest : public SandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        container.overrideWith(dioProvider, fakeResourceClient(server_));
        overrideUserAuthProfile(container, [this] { return std::optional<QJsonObject>(profile_); });
        User me;
        me.id = 1;
        me.firstName = QStringLiteral("Mina");
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(me)));
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
        client();
    }

    const EssentialsRepository& repository() { return container().read(essentialsRepositoryProvider); }
    // The requests of `method` sent so far.
    QList<FakeResourceServer::Sent> sentOf(const QByteArray& method, const QString& path = {}) const
    {
        QList<FakeResourceServer::Sent> out;
        for (const auto& s : server_->sent())
            if (s.method == method && (path.isEmpty() || s.path == path))
                out.append(s);
        return out;
    }
    static QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

    FakeResourceServer* server_ = nullptr;
    QJsonObject profile_ = boardProfile({"Admin"}, {});
};
