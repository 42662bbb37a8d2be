#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "core/session/user.h"

#include <QMap>

class FeatureRegistry;
class S;

// "Manage Users" (pane "user_list"): the business's users of the local table
// (the server's copy downloaded behind it), searched by username, name,
// e-mail, role and contact number, with Add, Edit, View and Delete by the
// signed-in user's rights. Its form is a page of steps of its own.
CatalogueList<User> userList();
using UserListScreen = CatalogueListScreen<User>;
extern template class CatalogueListScreen<User>;

// The screen, its pane entry and the texts of its queued operations.
void registerUsers(FeatureRegistry& features);

namespace user_list {
// The display name: the full name trimmed, "-" when empty.
QString displayName(const User& user);
// The role's name from the roles map (a role not sent yet under its negated
// local id), else the user type in the screen's language.
std::optional<QString> roleName(const User& user, const QMap<qint64, QString>& roles, const S& texts);
} // namespace user_list
