#pragma once

#include "core/session/user.h"

#include <QString>

#include <functional>

class ProviderContainer;
class QMenu;
class QWidget;

// First and last name, trimmed; else the user name; else empty.
QString userDisplayName(const User& user);
// The first letter of the first name, else of the user name, else "U"; in capitals.
QString userInitial(const User& user);

// The menu of the signed-in user: a header with the initial and names,
// "Refresh Permissions" and "Logout". Deletes itself when closed.
QMenu* buildUserMenuFlyout(QWidget* context, bool loggingOut, std::function<void()> logout,
                           ProviderContainer& container, const User& user);
