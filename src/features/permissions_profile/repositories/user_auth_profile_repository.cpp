#include "features/permissions_profile/repositories/user_auth_profile_repository.h"

#include "core/database/app_settings_dao.h"
#include "core/logging/logger.h"
#include "core/services/connectivity_service.h"
#include "features/permissions_profile/service/user_auth_profile_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <stdexcept>

QCoro::Task<UserAuthProfile> UserAuthProfileRepository::getUserAuthProfile()
{
    // A result not known yet counts as offline: the kept copy is served.
    const ConnectivityResult* connectivity = container_.read(connectivityProvider).state().valueOrNull();
    if (!connectivity || *connectivity == ConnectivityResult::none)
        co_return co_await cachedProfile();

    std::optional<UserAuthProfile> fetched;
    try {
        fetched = co_await service_.fetchUserAuthProfile();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[GeneralRepository] API getUserAuthProfile failed (")
                       + QString::fromUtf8(e.what()) + QStringLiteral("). Falling back to DB cache."));
    }
    if (!fetched)
        co_return co_await cachedProfile();

    try {
        co_await settings_.setValue(user_auth_profile::kCacheKey,
                                    QString::fromUtf8(QJsonDocument(*fetched).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[GeneralRepository] Warning: Failed to cache user auth profile in DB: ")
                         + QString::fromUtf8(e.what()));
    }
    co_return *fetched;
}

QCoro::Task<UserAuthProfile> UserAuthProfileRepository::cachedProfile()
{
    // A failing database is not hidden: the provider shows it as an error.
    const std::optional<QString> text = co_await settings_.getValue(user_auth_profile::kCacheKey);
    if (!text)
        co_return user_auth_profile::empty();
    try {
        co_return decodeCached(*text);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[GeneralRepository] Error decoding cached user auth profile (DB): ")
                       + QString::fromUtf8(e.what()));
        co_return user_auth_profile::empty();
    }
}

UserAuthProfile UserAuthProfileRepository::decodeCached(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("not JSON: " + error.errorString().toStdString());
    if (!doc.isObject())
        throw std::runtime_error("not a JSON object");
    UserAuthProfile profile = doc.object();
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
