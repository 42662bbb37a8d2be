/*
 * Describes the roles list as data for the generic catalogue screen and registers it with the
 * program. roleList() gathers the rights, texts, columns and callbacks; the callbacks receive the
 * container or widget they need as arguments. registerRoles adds a screen factory that passes this
 * description on, a pane entry that opens it, and the display texts of the role operations.
 */
#include "features/roles/views/roles.h"

#include "core/feature_registry/feature_registry.h"
#include "core/widgets/bidi_text.h"
#include "features/roles/providers/role_providers.h"
#include "features/roles/repositories/role_repository.h"
#include "features/roles/views/role_form_screen_desktop.h"
#include "generated/l10n/s.h"

// Instantiates the whole screen template for Role in this unit.
template class CatalogueListScreen<Role>;

CatalogueList<Role> roleList()
{
    // Designated initialisers must keep the order in which CatalogueList declares its fields, so a
    // new entry has to go in its declared place. The texts are pointers to members of S, not
    // strings, so the wording is looked up when it is needed and can follow the language.
    return {
        .entity = QStringLiteral("Role"),
        .phrase = QStringLiteral("Roles"),
        .view = {QStringLiteral("roles.view")},
        .add = {QStringLiteral("roles.create")},
        .edit = {QStringLiteral("roles.update")},
        .remove = {QStringLiteral("roles.delete")},
        .rows = &roleListProvider,
        .texts = {.title = &S::roleList_title,
                  .add = &S::roleList_addButton,
                  .deleteTitle = &S::roleList_deleteConfirmTitle,
                  .deleteQuestion = &S::roleList_deleteConfirmContent,
                  .deleted = &S::roleList_deleteSuccessContent,
                  .deleteFailed = &S::roleList_deleteErrorContent},
        .name = [](const Role& r) { return r.displayName; },
        .download = [](ProviderContainer& c) { return c.read(roleRepositoryProvider).syncAndCacheRoles(); },
        .destroy = [](ProviderContainer& c, Role row) { return c.read(roleRepositoryProvider).deleteRole(row.id); },
        // A default role other than a cashier role is kept as it is.
        .deleteRefusal = [](const S& s, const Role& row, const QWidget*) -> std::optional<QString> {
            // Nothing returned means the role may be deleted; otherwise the text tells why not.
            if (row.canModify())
                return std::nullopt;
            return s.roleList_error_cannotDeleteDefault();
        },
        // The type is part of the searched text: "service" finds the service-staff roles.
        .columnsAt = [](const QWidget* screen) {
            // The type column keeps the screen pointer to find the language for its label, so
            // these columns must not be used after that screen is gone.
            return std::vector<ListColumn<Role>>{
                listColumn<Role>(QStringLiteral("role"), QStringLiteral("Roles"), 420, [](const Role& r) { return r.displayName; },
                                 QStringLiteral("role")),
                listColumn<Role>(QStringLiteral("type"), QStringLiteral("Type"), 200,
                                 [screen](const Role& r) { return r.typeLabel(S::of(screen)); })};
        },
        .objectName = QStringLiteral("RoleListScreen"),
        .sortKey = QStringLiteral("role"),
        .form = [](ProviderContainer& c, std::optional<Role> row, QWidget* list) -> QDialog* {
            // Without a row the id stays empty and the form opens for a new role.
            std::optional<qint64> id;
            if (row)
                id = row->id;
            return new RoleFormScreenDesktop(c, id, list);
        },
        // A role that cannot be changed offers nothing to do.
        .changeable = [](const Role& r) { return r.canModify(); },
    };
}

void registerRoles(FeatureRegistry& features)
{
    // The factory builds a new screen, with its own description, on each call. Nothing is created
    // at registration.
    features.addScreen(QStringLiteral("roles_list"), [](ProviderContainer& c) { return new RoleListScreen(c, roleList()); });
    // The pane entry names its screen by the same "roles_list" key as above; the two must change
    // together. It asks for the same right as the list's view entry.
    features.addPaneEntry({PaneSection::userManagement, 20, QStringLiteral("roles_list"), &S::roleList_paneTitle, u'\uF05D',
                           {.anyPermission = {"roles.view"}}});
    // The keys are operation type names and must match them exactly; "deleteRole", for one, is
    // also the type the repository compares with when it searches the queue.
    features.addOperationTexts({
        {QStringLiteral("createRole"), &S::op_createRole},
        {QStringLiteral("updateRole"), &S::op_updateRole},
        {QStringLiteral("deleteRole"), &S::op_deleteRole},
    });
}
