/*
 * Adapts the generic master-data list to roles. The constructor sets columns, row actions and
 * sorting and then calls begin() with the roles' provider; the overrides supply texts, rows, the
 * form and the deletion. Rows are read from roleListProvider, while downloads and deletions go
 * through the repository. What a user can do to a row depends on both the role's canModify() and
 * the user's rights.
 */
#include "features/roles/views/role_list_screen_desktop.h"

#include "generated/phrases.h"
#include "core/widgets/bidi_text.h"
#include "features/roles/providers/role_providers.h"
#include "features/roles/repositories/role_repository.h"
#include "features/roles/views/role_form_screen_desktop.h"
#include "generated/l10n/s.h"

RoleListScreenDesktop::RoleListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : MasterDataListScreen<Role>(container, QStringLiteral("Roles"),
                                 {.view = {QStringLiteral("roles.view")},
                                  .add = {QStringLiteral("roles.create")},
                                  .edit = {QStringLiteral("roles.update")},
                                  .remove = {QStringLiteral("roles.delete")}},
                                 parent)
{
    setObjectName(QStringLiteral("RoleListScreen"));
    // The type is part of the searched text: "service" finds the service-staff roles.
    setColumns({listColumn<Role>(QStringLiteral("role"), QStringLiteral("Roles"), 420, [](const Role& r) { return r.displayName; },
                                 QStringLiteral("role")),
                listColumn<Role>(QStringLiteral("type"), QStringLiteral("Type"), 200,
                                 [this](const Role& r) { return r.typeLabel(S::of(this)); })});
    // A role that cannot be changed offers nothing to do.
    setRowActions(
        [this](const Role& role) {
            using Action = ListRowAction<Role>;
            if (!role.canModify())
                return std::vector<Action>{};
            // The rights are asked for inside the lambdas, so each call gets the answer of that
            // moment and not the one at construction.
            return std::vector<Action>{
                {QStringLiteral("Edit"), glyphs::kEdit, [this] { return may(QStringLiteral("roles.update")); },
                 [this](const Role& r) { navigateToForm(r); }},
                {QStringLiteral("Delete"), glyphs::kDelete, [this] { return may(QStringLiteral("roles.delete")); },
                 [this](const Role& r) { calls_.start(deleteItem(r)); }, true}};
        },
        190);
    // A double tap does not pass through the row actions, so it repeats both of their conditions
    // for editing.
    setOnRowDoubleTap([this](const Role& r) {
        if (r.canModify() && may(QStringLiteral("roles.update")))
            navigateToForm(r);
    });
    // "role" is the key of the name column set above.
    setSort(QStringLiteral("role"), true);
    // Comes last, once the columns, actions and sorting are in place.
    begin(roleListProvider);
}

QString RoleListScreenDesktop::titleText() const { return S::of(this).roles_manageTitle(); }

QString RoleListScreenDesktop::addText() const { return S::of(this).roles_addButton(); }

AsyncValue<std::vector<Role>> RoleListScreenDesktop::rowsState() const
{
    // No rows are held in this class; each call converts the provider's current state.
    return master_data::rowsFrom<Role>(container_.read(roleListProvider).state(), &master_data::allOf<Role, QList<Role>>);
}

// Drops the provider's result so that the list is fetched again. downloadRows() instead calls the
// repository directly.
void RoleListScreenDesktop::reloadRows() { container_.invalidate(roleListProvider); }

// Fetches the permission catalogue along with the roles, so a refresh also renews what the role
// form can offer offline. A failure of the catalogue alone does not fail the refresh.
QCoro::Task<void> RoleListScreenDesktop::downloadRows() { co_await container_.read(roleRepositoryProvider).syncAndCacheRoles(); }

// The row is taken by value: the coroutine keeps its own copy while it waits, whatever happens to
// the list meanwhile.
QCoro::Task<void> RoleListScreenDesktop::removeRow(Role row) { co_await container_.read(roleRepositoryProvider).deleteRole(row.id); }

// No row means a new role, which the form recognises by the missing id. The screen becomes the
// dialog's parent and, by Qt's rules, deletes it at the latest with itself.
QDialog* RoleListScreenDesktop::makeForm(std::optional<Role> row)
{
    std::optional<qint64> id;
    if (row)
        id = row->id;
    return new RoleFormScreenDesktop(container_, id, this);
}

MasterDataDeleteTexts RoleListScreenDesktop::deleteTexts(const Role& row) const
{
    const S& s = S::of(this);
    // Embedded so that a name written in the other direction does not disturb the order of the
    // sentence around it.
    const QString name = bidi::embed(row.displayName, this);
    return {s.roles_deleteConfirmTitle(), s.roles_deleteConfirmContent(name), s.roles_deleteSuccessContent(name),
            [&s](const QString& error) { return s.roles_deleteErrorContent(error); }};
}

// Nothing returned lets the deletion go ahead; a text is the reason for refusing it. The test is
// the same one that hides the row's actions.
std::optional<QString> RoleListScreenDesktop::deleteRefusal(const Role& row) const
{
    if (row.canModify())
        return std::nullopt;
    return S::of(this).roles_error_cannotDeleteDefault();
}

#include "moc_role_list_screen_desktop.cpp"
