#pragma once

#include "features/permissions_profile/models/user_auth_profile.h"

#include <QCoroTask>

#include <optional>

class AppSettingsDao;
class ProviderContainer;
class UserAuthProfileService;

// Chooses where the permission profile comes from: the server while
// connected (and then keeps a copy in the app settings), the kept copy
// otherwise or when the server call fails, the empty profile when there is
// no usable copy.
//
// A kept copy belongs to the user it was fetched for: the stored text is
// {"users": {"<user id>": profile, ...}}, and only the signed-in user's own
// entry is ever served. Several people share one till, and an offline
// sign-in must not hand one of them another's rights.
class UserAuthProfileRepository
{
public:
    UserAuthProfileRepository(UserAuthProfileService& service, ProviderContainer& container, AppSettingsDao& settings)
        : service_(service), container_(container), settings_(settings)
    {
    }

    static inline const QString kUsers = QStringLiteral("users");

    // Fails only when the app settings themselves cannot be read.
    QCoro::Task<UserAuthProfile> getUserAuthProfile();
    // Whether the last getUserAuthProfile() answered from the server (false
    // before the first call and whenever the kept copy was served).
    bool lastFromServer() const { return lastFromServer_; }
    // Why the last getUserAuthProfile() did not answer from the server (the
    // server's failure, or that it cannot be reached); none when it did.
    std::optional<QString> lastFailure() const { return lastFailure_; }

    // The signed-in user's kept copy with "roles", "permissions" and
    // "active_modules" as lists of texts; the empty profile when nobody is
    // signed in or nothing usable is kept for that user.
    QCoro::Task<UserAuthProfile> cachedProfile();
    // The signed-in user's id from the sign-in settings; none while signed out.
    QCoro::Task<std::optional<qint64>> signedInUser();

    // The copy kept for `userId` in a stored text, normalised; none when the
    // text keeps nothing for that user. Throws std::runtime_error when the
    // text or that user's entry is unusable.
    static std::optional<UserAuthProfile> decodeCached(const QString& text, qint64 userId);
    // "roles", "permissions" and "active_modules" as lists of texts (absent or
    // null: empty). Throws std::runtime_error when one is neither.
    static UserAuthProfile normalised(UserAuthProfile profile);
    // `stored` (the current text, if any) with `userId`'s entry set to
    // `profile`; other users' entries are kept, an unusable text is replaced.
    static QString withProfileFor(const std::optional<QString>& stored, qint64 userId, const UserAuthProfile& profile);

private:
    UserAuthProfileService& service_;
    ProviderContainer& container_;
    AppSettingsDao& settings_;
    bool lastFromServer_ = false;
    std::optional<QString> lastFailure_;
};
