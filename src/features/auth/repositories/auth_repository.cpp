/*
 * Runs sign-in, resume and sign-out over the secure storage, the app settings and the users table.
 * An online sign-in stores its tokens, reads the user, checks the local business, then saves the
 * state and opens the data key. If the server is unreachable it becomes an offline one, which
 * restores the tokens of an earlier sign-in. Either path signs out on failure and rethrows. A
 * later start resumes through getLoggedInUser(). Errors leave the catch blocks as exception_ptr
 * because co_await is not allowed inside a handler.
 */
#include "features/auth/repositories/auth_repository.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "features/auth/models/auth_response.h"
#include "features/auth/repositories/business_data_reset.h"
#include "features/auth/service/auth_service.h"
#include "features/auth/service/offline_logins.h"
#include "features/auth/service/secure_storage_service.h"
#include "features/auth/service/user_data_keys.h"
#include "core/http/api_session.h"
#include "features/users/database/user_dao.h"
#include "features/users/repositories/user_repository.h"
#include "core/database/core_dao_providers.h"

#include <QCoroTimer>
#include <QDateTime>

#include "core/utils/app_exception.h"
#include "generated/l10n/s.h"

#include <algorithm>
#include <exception>
#include <limits>

AuthRepository::AuthRepository(AuthService& service, SecureStorageService& storage, AppDatabase& db, UserDao& userDao,
                               AppSettingsDao& settings, ApiSession& session)
    : service_(service), storage_(storage), db_(db), userDao_(userDao), settings_(settings), session_(session)
{
}

// The session gets the key in both cases, the keyring only for a kept sign-in. Otherwise a key
// kept by an earlier sign-in is removed, so that a later start cannot resume with it.
QCoro::Task<void> AuthRepository::openSession(qint64 userId, QByteArray dataKey, bool keep)
{
    session_.setDataKey(dataKey);
    if (keep)
        co_await UserDataKeys(storage_).keep(userId, dataKey);
    else
        co_await UserDataKeys(storage_).forgetKept();
}

// The text takes an int, so larger counts are capped: 3,000,000,000 shows as 2,147,483,647 instead
// of turning negative.
QString AuthRepository::businessChangeMessage(qint64 count)
{
    return S::of(nullptr).auth_otherBusinessChanges(int(std::min<qint64>(count, std::numeric_limits<int>::max())));
}

QCoro::Task<bool> AuthRepository::hasStoredSignIn()
{
    co_return co_await settings_.getBoolValue(kIsLoggedInKey);
}

QCoro::Task<bool> AuthRepository::keepsSignedIn()
{
    const std::optional<QString> recorded = co_await settings_.getValue(kRememberMeKey);
    co_return !recorded || AppSettingsDao::parseBool(*recorded);
}

// The flag picks only the first path: loginOnline() may still end in loginOffline(), but
// loginOffline() never goes back online.
QCoro::Task<User> AuthRepository::signIn(QString username, QString password, bool rememberMe, bool offline)
{
    if (offline)
        co_return co_await loginOffline(username, password, rememberMe);
    co_return co_await loginOnline(username, password, rememberMe);
}

QCoro::Task<void> AuthRepository::login(QString username, QString password, bool rememberMe, bool offline)
{
    co_await signIn(std::move(username), std::move(password), rememberMe, offline);
}

// The typed handlers stand first because the first match wins. Another AppException, such as the
// one for unsent changes, gets the "Exception: " prefix. The pointer must not be null, as
// rethrowing a null one is undefined.
QString AuthRepository::failureText(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const LoginFailure& e) {
        return e.message();
    } catch (const OfflineLoginException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Exception: unknown failure");
    }
}

// Sorts failures of the token request three ways: an unreachable server leads to the offline
// sign-in; a 400 or 401 removes this user's offline record and signs out; anything else, say a
// 403, signs out and keeps the record. Once the tokens are there, no failure leads offline any
// more.
QCoro::Task<User> AuthRepository::loginOnline(QString username, QString password, bool rememberMe)
{
    std::optional<AuthResponse> tokens;
    std::exception_ptr failure;
    bool fallBackOffline = false;
    bool forgetRecord = false;
    try {
        tokens = co_await service_.login(username, password);
    } catch (const LoginFailure& e) {
        failure = std::current_exception();
        if (e.serverUnreachable()) {
            logger().warning(QStringLiteral("[AuthRepository] Server unreachable during sign-in; trying the offline "
                                            "sign-in."),
                             e.message());
            fallBackOffline = true;
        } else if (e.statusCode() == 400 || e.statusCode() == 401) {
            forgetRecord = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // loginOffline() signs out by itself when it fails, so the cleanup below is skipped. The
    // caller then sees the offline failure, not the network error, which is only logged.
    if (fallBackOffline)
        co_return co_await loginOffline(username, password, rememberMe);
    if (failure) {
        if (forgetRecord)
            co_await OfflineLogins(storage_).forget(username);
        co_await logout();
        std::rethrow_exception(failure);
    }

    try {
        co_return co_await completeOnline(username, password, rememberMe, tokens->accessToken, tokens->refreshToken,
                                          tokens->expiresIn);
    } catch (...) {
        failure = std::current_exception();
    }
    // completeOnline() may have stored the tokens before it failed; without this, a refused change
    // of business would leave them for the next start.
    co_await logout();
    std::rethrow_exception(failure);
}

// The order matters. The tokens are stored first, because fetchSignedInUser() takes a missing
// token as an ended session. The previous business is read before saveLoginState() overwrites the
// current user id. The offline record comes last, so a sign-in that throws on the way adds none.
QCoro::Task<User> AuthRepository::completeOnline(QString username, QString password, bool rememberMe,
                                                 QString accessToken, std::optional<QString> refreshToken,
                                                 qint64 expiresIn)
{
    co_await storage_.setToken(accessToken);
    if (refreshToken)
        co_await storage_.setRefreshToken(*refreshToken);
    const User user = co_await fetchSignedInUser();

    // The recorded business id comes first, then the business of the last saved user. With
    // neither, nothing is compared or cleared, as on a first sign-in.
    std::optional<qint64> previous = co_await localBusinessId();
    if (!previous) {
        if (const auto cached = co_await getCachedUserDetails())
            previous = cached->businessId;
    }
    // With 7 recorded, a user of business 7 passes; a user of business 9, or one without a
    // business, counts as a change.
    if (previous && (!user.businessId || *user.businessId != *previous)) {
        // A single open operation refuses the sign-in before anything local is cleared. The
        // exception makes loginOnline() sign out, which leaves the queue as it is, so its owner
        // can sign in again and send it.
        const qint64 unsent = co_await db_.queuedOperationDao().countOpenOperations();
        if (unsent > 0)
            throw AppException(businessChangeMessage(unsent));
        logger().warning(QStringLiteral("[AuthRepository] Business changed (%1 → %2). Clearing local business data.")
                             .arg(QString::number(*previous),
                                  user.businessId ? QString::number(*user.businessId) : QStringLiteral("null")));
        co_await clearAllBusinessData(db_, settings_, storage_);
    }

    // Values are computed before the awaits: GCC 12 may destroy an owning
    // temporary written inside a co_await expression twice.
    const QString businessText = user.businessId ? QString::number(*user.businessId) : QStringLiteral("null");
    // Recorded after the wipe, so that a wipe that throws does not leave the new business's id
    // over the old rows.
    co_await settings_.setValue(kLocalBusinessIdKey, businessText);
    co_await saveLoginState(user, expiresIn);
    co_await manageSavedCredentials(password, rememberMe, username);
    const QByteArray dataKey = co_await UserDataKeys(storage_).open(username, password);
    co_await openSession(user.id, dataKey, rememberMe);
    co_await OfflineLogins(storage_).remember(accessToken, password, refreshToken, user, username, dataKey);
    co_return user;
}

QCoro::Task<User> AuthRepository::fetchSignedInUser()
{
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await service_.getLoggedInUser();
        } catch (...) {
            failure = std::current_exception();
        }
        // A refused renewal has deleted the tokens: the server ended the session.
        const bool sessionEnded = !(co_await storage_.getToken());
        // The third failure, or any failure that leaves no token, is passed on without another
        // pause: with the token gone, a new attempt could not succeed.
        if (attempt >= kAttempts || sessionEnded)
            std::rethrow_exception(failure);
        const auto pause = std::chrono::milliseconds(2000) * attempt;
        logger().warning(QStringLiteral("[AuthRepository] Reading the signed-in user failed (attempt %1/%2): %3. Trying again in %4 s.")
                             .arg(attempt)
                             .arg(kAttempts)
                             .arg(exceptionText(failure))
                             .arg(pause.count() / 1000));
        co_await QCoro::sleepFor(pause);
    }
}

// Checks the password against the offline record and puts the tokens of that record back in the
// store, so that later starts find a session as after an online sign-in. It neither changes the
// local business id nor writes an offline record; only completeOnline() does.
QCoro::Task<User> AuthRepository::loginOffline(QString username, QString password, bool rememberMe)
{
    std::exception_ptr failure;
    try {
        const std::optional<qint64> business = co_await localBusinessId();
        const OfflineLogin login = co_await OfflineLogins(storage_).verify(business, password, username);
        co_await storage_.setToken(login.accessToken);
        if (login.refreshToken)
            co_await storage_.setRefreshToken(*login.refreshToken);
        co_await saveLoginState(login.user, kOfflineSessionSeconds);
        co_await manageSavedCredentials(password, rememberMe, username);
        co_await openSession(login.user.id, login.dataKey, rememberMe);
        logger().info(QStringLiteral("[AuthRepository] Signed in offline (user %1).").arg(login.user.id));
        co_return login.user;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await logout();
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<qint64>> AuthRepository::localBusinessId()
{
    co_return co_await settings_.getIntValue(kLocalBusinessIdKey);
}

// A failure in here is logged and not thrown, so the sign-in or resume goes on. The signed-in flag
// is written after the user's row and id; if one of those fails, the flag keeps its former value.
QCoro::Task<void> AuthRepository::saveLoginState(User user, qint64 seconds)
{
    std::exception_ptr failure;
    try {
        logger().info(QStringLiteral("[AuthRepository] Saving user details in DB (ID: %1)...").arg(user.id));
        const UsersTableCompanion row = UserRepository::toCompanion(user);
        co_await userDao_.upsertUser(row);
        const QString userId = QString::number(user.id);
        co_await settings_.setValue(kCurrentUserIdKey, userId);
        // What the operation queue records of the maker of each operation.
        const QString name = user.fullName().trimmed().isEmpty() ? user.username.value_or(userId) : user.fullName().trimmed();
        co_await settings_.setValue(session_settings::kCurrentUserName, name);
        co_await settings_.setValue(kIsLoggedInKey, QStringLiteral("true"));
        // The stored time lies a minute before the real end: 3600 seconds give a time 3540 seconds
        // ahead. A lifetime under 60 seconds gives one already past.
        const QDateTime expires = QDateTime::currentDateTime().addSecs(seconds - 60);
        co_await settings_.setDateTimeValue(kExpiresAtKey, expires);
        logger().info(QStringLiteral("[AuthRepository] Saved login state to DB (Expires: %1)")
                          .arg(expires.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    logger().error(QStringLiteral("[AuthRepository] Error saving login state: ") + exceptionText(failure));
}

QCoro::Task<void> AuthRepository::manageSavedCredentials(QString password, bool rememberMe, QString username)
{
    if (rememberMe) {
        co_await settings_.setValue(kRememberMeKey, QStringLiteral("true"));
        co_await settings_.setValue(kSavedUsernameKey, username);
        co_await storage_.setSavedPassword(password);
    } else {
        // Written as "false" and not deleted, because keepsSignedIn() takes a missing record as
        // yes.
        co_await settings_.setValue(kRememberMeKey, QStringLiteral("false"));
        co_await settings_.deleteValue(kSavedUsernameKey);
        co_await storage_.deleteSavedPassword();
    }
}

namespace {
// Drops the token on purpose: readAhead() needs only the read itself, as a task without a result.
QCoro::Task<void> readToken(SecureStorageService& storage) { co_await storage.getToken(); }

// A resumed session ("keep me signed in") finds its user's key where the
// sign-in kept it; without it (a session saved by an older run) the user's
// copies open again at the next sign-in with the password.
QCoro::Task<void> resumeDataKey(ApiSession& session, SecureStorageService& storage, qint64 userId)
{
    // A key already set by a sign-in of this run stays; the keyring is asked only when the session
    // has none.
    if (session.dataKey())
        co_return;
    if (std::optional<QByteArray> key = co_await UserDataKeys(storage).kept(userId))
        session.setDataKey(std::move(*key));
    else
        logger().info(QStringLiteral("[AuthRepository] No kept key for the resumed session: offline copies wait for "
                                     "the next sign-in."));
}
} // namespace

void AuthRepository::readAhead() { calls_.start(readToken(storage_)); }

// Any failed request counts as offline as long as a token is still stored, not just an unreachable
// server. A missing token, before or after the request, signs out and gives none.
QCoro::Task<std::optional<User>> AuthRepository::getLoggedInUser()
{
    if (!(co_await storage_.getToken())) {
        co_await logout();
        co_return std::nullopt;
    }
    bool fetched = false;
    User user;
    try {
        user = co_await service_.getLoggedInUser();
        fetched = true;
    } catch (...) {
    }
    if (!fetched) {
        // A refused renewal has already deleted the tokens: the server ended
        // this session, and the saved user must not carry on without one.
        if (!(co_await storage_.getToken())) {
            logger().warning(QStringLiteral("[AuthRepository] The server ended the session; signing out."));
            co_await logout();
            co_return std::nullopt;
        }
        // Set before the saved user is read, so the session counts as offline even if no user is
        // found. The result is then empty, but the tokens and the sign-in flag stay.
        sessionOffline_ = true;
        std::optional<User> cached = co_await getCachedUserDetails();
        if (cached)
            co_await resumeDataKey(session_, storage_, cached->id);
        co_return cached;
    }
    sessionOffline_ = false;
    // The fresh user replaces the saved row, which is what the next start without a server will
    // show.
    co_await saveLoginState(user, kOfflineSessionSeconds);
    co_await resumeDataKey(session_, storage_, user.id);
    co_return user;
}

// A read error is logged and answered like a missing user, so callers have one empty case to
// handle.
QCoro::Task<std::optional<User>> AuthRepository::getCachedUserDetails()
{
    std::exception_ptr failure;
    try {
        // By the stored id only: the table holds every user of the business,
        // and its newest row is anyone's. A file that never stored the id
        // counts only when it holds one user.
        std::optional<UserDbEntity> row;
        if (const auto id = co_await settings_.getIntValue(kCurrentUserIdKey)) {
            // A stored id without a matching row gives none; the single-user rule below is not
            // tried then.
            row = co_await userDao_.getUserByServerId(*id);
        } else {
            const QList<UserDbEntity> all = co_await userDao_.getAllUsers();
            if (all.size() == 1)
                row = all.first();
        }
        if (!row)
            co_return std::nullopt;
        co_return UserRepository::toModel(*row);
    } catch (...) {
        failure = std::current_exception();
    }
    logger().error(QStringLiteral("[AuthRepository] Error reading user from DB: ") + exceptionText(failure));
    co_return std::nullopt;
}

QCoro::Task<QVariantMap> AuthRepository::getSavedCredentials()
{
    const std::optional<QString> remember = co_await settings_.getValue(kRememberMeKey);
    // A missing record means no here, unlike in keepsSignedIn(): without a recorded "true" there
    // is nothing to fill in.
    if (!remember || remember->compare(QLatin1String("true"), Qt::CaseInsensitive) != 0)
        co_return QVariantMap{{QStringLiteral("rememberMe"), false}};
    // After logout() the flag and the name are still there but the password is gone, so the answer
    // then holds the name and a null password.
    const std::optional<QString> username = co_await settings_.getValue(kSavedUsernameKey);
    const std::optional<QString> password = co_await storage_.getSavedPassword();
    co_return QVariantMap{{QStringLiteral("rememberMe"), true},
                          {QStringLiteral("username"), username ? QVariant(*username) : QVariant()},
                          {QStringLiteral("password"), password ? QVariant(*password) : QVariant()}};
}

// Also the cleanup of every failed sign-in, so it must work when little or nothing is stored. The
// current user id and the local business id stay, which lets the next online sign-in still notice
// a change of business.
QCoro::Task<void> AuthRepository::logout()
{
    // Cleared before the first co_await, so that nothing running while this task waits can still
    // use the key.
    session_.setDataKey(std::nullopt);
    co_await UserDataKeys(storage_).forgetKept();
    // The password in clear would open everything the user's key seals.
    co_await storage_.deleteSavedPassword();
    co_await storage_.deleteTokens();
    co_await settings_.deleteValue(kIsLoggedInKey);
    co_await settings_.deleteValue(kExpiresAtKey);
}
