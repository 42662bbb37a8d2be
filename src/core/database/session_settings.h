#pragma once

#include <QString>

// App settings that describe the current sign-in. The sign-in writes them;
// stores that keep something per user read them to know whose it is.
namespace session_settings {
inline const QString kIsLoggedIn = QStringLiteral("auth_is_logged_in");
// The server id of the signed-in user, as decimal text.
inline const QString kCurrentUserId = QStringLiteral("auth_current_user_id");
// The signed-in user's name as the screens show it (what the operation
// queue records of its maker).
inline const QString kCurrentUserName = QStringLiteral("auth_current_user_name");
// The business whose data the local store holds (its server id as text).
inline const QString kLocalBusinessId = QStringLiteral("local_data_business_id");
} // namespace session_settings
