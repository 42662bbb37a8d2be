/*
 * Loads the profile in steps: check the connection, ask the server, save the answer under the
 * signed-in user, with cachedProfile() as the way out when either of the first two fails.
 * withProfileFor() writes the stored text and decodeCached() reads it, so both must agree on the
 * kUsers object and on the decimal user id as its key. lastFromServer_ and lastFailure_ describe
 * the latest load, and the profile notifier uses the first to decide whether a regained connection
 * calls for another.
 */
#include "features/permissions_profile/repositories/user_auth_profile_repository.h"

#include "core/database/app_settings_dao.h"
#include "core/database/session_settings.h"
#include "core/logging/logger.h"
#include "core/connectivity/connectivity_service.h"
#include "features/permissions_profile/service/user_auth_profile_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <stdexcept>

namespace {

// Valid JSON that is not an object, such as `[]`, throws just like broken text. decodeCached()
// lets the exception pass, while withProfileFor() catches it and starts afresh.
QJsonObject parseObject(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("not JSON: " + error.errorString().toStdString());
    if (!doc.isObject())
        throw std::runtime_error("not a JSON object");
    return doc.object();
}

} // namespace

QCoro::Task<UserAuthProfile> UserAuthProfileRepository::getUserAuthProfile()
{
    // Reset before anything can throw, so a load that ends in an exception does not leave an
    // earlier load's result standing.
    lastFromServer_ = false;
    lastFailure_.reset();
    // A result not known yet counts as offline: the kept copy is served.
    const ConnectivityResult* connectivity = container_.read(connectivityProvider).state().valueOrNull();
    if (!connectivity || *connectivity == ConnectivityResult::none) {
        lastFailure_ = QStringLiteral("The server cannot be reached.");
        co_return co_await cachedProfile();
    }

    // Carries the outcome past the handler, where co_await is not allowed; empty means the request
    // failed.
    std::optional<UserAuthProfile> fetched;
    try {
        fetched = co_await service_.fetchUserAuthProfile();
    } catch (const std::exception& e) {
        lastFailure_ = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("[GeneralRepository] API getUserAuthProfile failed (")
                       + QString::fromUtf8(e.what()) + QStringLiteral("). Falling back to DB cache."));
    }
    if (!fetched)
        co_return co_await cachedProfile();

    // Saving is optional to the result: a failing database here is logged and the server's profile
    // is still returned.
    try {
        // Kept only under a known owner: a copy nobody can be sure of is never served.
        const std::optional<qint64> user = co_await signedInUser();
        if (user) {
            const QString key = user_auth_profile::kCacheKey;
            // All users share this one setting, so the current text is read first; writing the new
            // profile alone would drop the other entries.
            const std::optional<QString> stored = co_await settings_.getValue(key);
            QString text = withProfileFor(stored, *user, *fetched);
            co_await settings_.setValue(key, std::move(text));
        } else {
            logger().warning(QStringLiteral("[GeneralRepository] No signed-in user; the auth profile is not cached."));
        }
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[GeneralRepository] Warning: Failed to cache user auth profile in DB: ")
                         + QString::fromUtf8(e.what()));
    }
    // Tells where the answer came from, not whether it was saved. The server's profile is returned
    // as received; normalised() is applied only when a copy is read back.
    lastFromServer_ = true;
    co_return *fetched;
}

QCoro::Task<std::optional<qint64>> UserAuthProfileRepository::signedInUser()
{
    const QString loggedInKey = session_settings::kIsLoggedIn;
    // The flag decides before the id is looked at, so an id still stored while the flag is false
    // names nobody.
    const bool loggedIn = co_await settings_.getBoolValue(loggedInKey);
    if (!loggedIn)
        co_return std::nullopt;
    const QString userKey = session_settings::kCurrentUserId;
    const std::optional<qint64> user = co_await settings_.getIntValue(userKey);
    co_return user;
}

QCoro::Task<UserAuthProfile> UserAuthProfileRepository::cachedProfile()
{
    // A failing database is not hidden: the provider shows it as an error.
    const std::optional<qint64> user = co_await signedInUser();
    if (!user)
        co_return user_auth_profile::empty();
    const QString key = user_auth_profile::kCacheKey;
    const std::optional<QString> text = co_await settings_.getValue(key);
    if (!text)
        co_return user_auth_profile::empty();
    // Only decoding is guarded. Damaged text gives the empty profile, whereas exceptions from the
    // settings reads above go to the caller.
    try {
        std::optional<UserAuthProfile> kept = decodeCached(*text, *user);
        co_return kept ? *kept : user_auth_profile::empty();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[GeneralRepository] Error decoding cached user auth profile (DB): ")
                       + QString::fromUtf8(e.what()));
        co_return user_auth_profile::empty();
    }
}

std::optional<UserAuthProfile> UserAuthProfileRepository::decodeCached(const QString& text, qint64 userId)
{
    const QJsonObject stored = parseObject(text);
    const QJsonValue users = stored.value(kUsers);
    // A copy from before copies had owners belongs to nobody.
    if (users.isUndefined() || users.isNull())
        return std::nullopt;
    if (!users.isObject())
        throw std::runtime_error("\"users\" is not an object");
    // In {"users": {"7": {...}}} user 7 is found under "7", while user 8 gets none and no
    // exception.
    const QJsonValue entry = users.toObject().value(QString::number(userId));
    if (entry.isUndefined() || entry.isNull())
        return std::nullopt;
    if (!entry.isObject())
        throw std::runtime_error("the entry of user " + std::to_string(userId) + " is not an object");
    return normalised(entry.toObject());
}

UserAuthProfile UserAuthProfileRepository::normalised(UserAuthProfile profile)
{
    // Only these three lists are checked; other members pass through unchanged. Roles ["Cashier",
    // 5] become ["Cashier"], null permissions become [], and the text "x" as active modules
    // throws, which makes the whole copy unusable.
    for (const QString& key :
         {user_auth_profile::kRoles, user_auth_profile::kPermissions, user_auth_profile::kActiveModules}) {
        const QJsonValue value = profile.value(key);
        if (value.isUndefined() || value.isNull()) {
            profile.insert(key, QJsonArray());
            continue;
        }
        if (!value.isArray())
            throw std::runtime_error("\"" + key.toStdString() + "\" is not a list");
        // Elements are texts as the server sends them; anything else is dropped.
        profile.insert(key, QJsonArray::fromStringList(user_auth_profile::texts(profile, key)));
    }
    return profile;
}

QString UserAuthProfileRepository::withProfileFor(const std::optional<QString>& stored, qint64 userId,
                                                  const UserAuthProfile& profile)
{
    QJsonObject users;
    if (stored) {
        try {
            // toObject() gives an empty object when the member is absent or of another type, so
            // such a text is replaced without an exception.
            users = parseObject(*stored).value(kUsers).toObject();
        } catch (const std::exception&) {
            // Unreadable: replaced by this user's copy alone.
        }
    }
    // Replaces an entry with the same id: with users 3 and 7 stored, saving user 7 leaves 3 as it
    // was. The outer object is then rebuilt from the users alone, so other top-level members are
    // not carried over.
    users.insert(QString::number(userId), profile);
    return QString::fromUtf8(QJsonDocument(QJsonObject{{kUsers, users}}).toJson(QJsonDocument::Compact));
}
