#pragma once

// The message board, the sales targets and the to-dos over the module's
// client, answered by a stand-in server, with a signed-in user and a
// permission profile the test chooses.

#include "essentials_screen_fixture.h"

#include "core/session/auth_provider.h"
#include "features/permissions_profile/profile_override.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

class BoardTest : public EssentialsScreenTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        EssentialsScreenTest::configure(container);
        User me;
        me.id = 1;
        me.firstName = QStringLiteral("Mina");
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(me)));
    }

    const OnlineRepository& repository() { return container().read(essentialsRepositoryProvider); }
    static QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
};
