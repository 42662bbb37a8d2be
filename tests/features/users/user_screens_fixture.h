/*
 * Gives each test a container whose profile, two business locations, one role and users are
 * already stored locally, so the real screens can be opened on known rows. SetUp fills the tables
 * and syncs the users while connected, then goes offline, and what follows works on the kept data.
 * Tests call setProfile before open() when the rights matter, read the rows shown through
 * usernames(), and find dialogs, which are windows of their own, through topLevel().
 */
#pragma once

// The fixture of the users screens' tests: the demo administrator's profile,
// the locations, roles and contacts the form offers, and the form's steps.

#include "users_fixture.h"

#include "core/theme/app_theme.h"
#include "core/widgets/confirm_dialog.h"
#include "features/business_locations/database/location_dao.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/users/providers/user_form_provider.h"
#include "features/users/views/user_form_screen_desktop.h"
#include "features/users/views/users.h"
#include "test_support/wheel.h"
#include "features/permissions_profile/profile_override.h"
#include "test_support/list_screens.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

inline QJsonObject profileOf(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

class UserScreensTest : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        setProfile(profileOf({"Admin"}, {}));
        auto source = std::make_unique<UserAuthProfileSource>();
        // The lambda captures nothing, which matters for a coroutine: captures live in the lambda
        // object, not in the coroutine's frame.
        source->load = [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{"isSuperadmin", true}}; };
        container().overrideWith(userAuthProfileSourceProvider, std::move(source));
        auto work = [](Connection& c) {
            for (const auto& [id, name] : {std::pair{1, QString("Main Store")}, std::pair{2, QString("Harbour Kiosk")}}) {
                BusinessLocationsTableCompanion row;
                row.id = id;
                row.name = std::optional<QString>(name);
                businessLocationsTable.insert(c, row, InsertMode::InsertOrReplace);
            }
            RolesTableCompanion role = RolesTableCompanion::insert(QStringLiteral("Cashier"), QStringLiteral("Cashier"), false, false);
            role.serverId = std::optional<qint64>(2);
            rolesTable.insert(c, role);
        };
        // Both tasks are awaited in turn, so the locations, the role and the users are stored
        // before any screen opens.
        awaitTask(db().run(work));
        awaitTask(users().syncAndCacheAllUsers());
        // The list's own download behind it finds nothing new.
        setConnected(false);
    }

    void setProfile(QJsonObject profile)
    {
        overrideUserAuthProfile(container(), profile);
    }

    std::unique_ptr<UserListScreen> open()
    {
        return openListScreen<UserListScreen>(container(), QSize(1280, 720), userList());
    }

    // Keeps the table's order; a user without a username gives an empty string, so the count still
    // equals the rows.
    static QStringList usernames(const UserListScreen& screen)
    {
        QStringList out;
        for (const User& u : screen.table()->rows())
            out << u.username.value_or(QString());
        return out;
    }

    // Returns the first visible window of type W, or null. Hidden ones are skipped, so a closed
    // dialog still awaiting deletion is not found. The caller does not own the result.
    template <class W>
    static W* topLevel()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
};
