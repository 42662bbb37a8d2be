/*
 * Opens the role and agent list screens on prepared local data and reduces what each one offers to
 * a value that tests can compare. Set-up signs in an Admin profile and fills the local tables
 * before a test body runs. A test that needs other rights replaces the profile, then opens the
 * screen and reads it through the helper at the end.
 */
#pragma once

// The fixture of the role and agent screens' tests: the demo administrator's
// profile, two locations, the roles and agents downloaded, and what a list
// offers for a row.

#include "roles_fixture.h"

#include "core/sync/sync_status.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/roles/views/role_form_screen_desktop.h"
#include "features/roles/views/roles.h"
#include "core/catalogue/views/catalogue_form_dialog.h"
#include "features/sales_commission_agents/views/sales_commission_agents.h"
#include "features/permissions_profile/profile_override.h"
#include "test_support/list_screens.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

inline QJsonObject profileOf(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

class RoleScreensTest : public RolesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the steps below use its container, database and
        // connection.
        RolesTest::SetUp();
        setProfile(profileOf({"Admin"}, {}));
        // Location 2 has no name on purpose: the role form then labels its grant "Location: #2".
        storeLocations({{1, QString("Main Store")}, {2, std::nullopt}});
        awaitTask(roles().syncAndCacheRoles());
        awaitTask(agents().syncAndCache());
    }

    void setProfile(QJsonObject profile)
    {
        overrideUserAuthProfile(container(), profile);
    }

    // The tag argument selects the declaration by screen type; opening another screen needs its
    // own overload here.
    static CatalogueList<SalesCommissionAgent> declared(std::type_identity<SalesCommissionAgentListScreen>)
    {
        return salesCommissionAgentList();
    }
    static CatalogueList<Role> declared(std::type_identity<RoleListScreen>) { return roleList(); }

    // A catalogue list over its declaration.
    template <class Screen>
    std::unique_ptr<Screen> open()
    {
        return openListScreen<Screen>(container(), QSize(1200, 700), declared(std::type_identity<Screen>{}));
    }
};

struct Seen {
    bool add;
    QString state;
    QStringList menu; // of the row named in the case
    bool operator==(const Seen&) const = default;
};

// Callers name both template arguments, since Row cannot be deduced from a lambda. The menu stays
// empty outside the "table" state, when no row matches, or when the row offers nothing; several
// matches append their entries in turn.
template <class Screen, class Row>
Seen seen(Screen& screen, std::function<bool(const Row&)> pick)
{
    Seen out{screen.addButton()->isVisible(), screen.stateName(), {}};
    if (out.state == "table")
        for (const Row& r : screen.table()->rows())
            if (pick(r))
                for (const auto& a : screen.rowMenu(r))
                    out.menu << a.text;
    return out;
}
