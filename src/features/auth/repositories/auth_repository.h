#pragma once

#include "core/database/session_settings.h"
#include "core/providers/task_scope.h"
#include "core/session/sign_in_gateway.h"
#include "core/session/user.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <optional>

class ApiSession;
class AppDatabase;
class AppSettingsDao;
class AuthService;
class SecureStorageService;
class UserDao;

// The one place where a user signs in and out: online through AuthService or
// offline through OfflineLogins, the tokens in the secure store, the sign-in
// state in the app settings, the signed-in user in the users table, the
// remembered credentials, and the guard against mixing two businesses' data.
// Each sign-in opens the user's data key with the typed password and hands it
// to the API session (it seals that user's offline copies); "keep me signed
// in" keeps it in the keyring until the user signs out.
class AuthRepository : public SignInGateway
{
public:
    static inline const QString kIsLoggedInKey = session_settings::kIsLoggedIn;
    static inline const QString kCurrentUserIdKey = session_settings::kCurrentUserId;
    static inline const QString kExpiresAtKey = QStringLiteral("auth_access_token_expires_at_iso");
    static inline const QString kRememberMeKey = QStringLiteral("auth_remember_me");
    static inline const QString kSavedUsernameKey = QStringLiteral("auth_saved_username");
    static inline const QString kLocalBusinessIdKey = session_settings::kLocalBusinessId;
    // Thirty days, for an offline sign-in and every successful check of the user.
    static constexpr qint64 kOfflineSessionSeconds = 2592000;

    AuthRepository(AuthService& service, SecureStorageService& storage, AppDatabase& db, UserDao& userDao,
                   AppSettingsDao& settings, ApiSession& session);

    // The stored "signed in" flag of the last run.
    QCoro::Task<bool> hasStoredSignIn() override;
    // Every sign-in records the box as "true" or "false". A session with no
    // record (saved before the box decided anything) is resumed and checked
    // as before rather than ended unasked.
    QCoro::Task<bool> keepsSignedIn() override;
    // Online unless `offline` (the server is known to be unreachable): the
    // signed-in user. Throws the failure whose text the sign-in state shows
    // (failureText); after a failure no token and no sign-in flag is left.
    QCoro::Task<User> signIn(QString username, QString password, bool rememberMe, bool offline);
    QCoro::Task<void> login(QString username, QString password, bool rememberMe, bool offline) override;
    // None when there is no stored access token (and then signed out), also
    // when the server ended the session while the user was fetched (the
    // renewal was refused). When the server cannot be reached, the user saved
    // on this computer.
    QCoro::Task<std::optional<User>> getLoggedInUser() override;
    // True when the last getLoggedInUser could not reach the server and answered
    // the saved user: the session runs on local data only.
    bool sessionIsOffline() const override { return sessionOffline_; }
    // Asks the keyring for the token now; the storage keeps it for the check.
    void readAhead() override;
    QCoro::Task<std::optional<User>> getCachedUserDetails();
    // "rememberMe" (bool); when true also "username" and "password" (text or null).
    QCoro::Task<QVariantMap> getSavedCredentials() override;
    // Removes the tokens, the sign-in flag, the kept data key and the saved
    // password; the remember-me flag, the user name and the offline records stay.
    QCoro::Task<void> logout() override;
    // Typed sign-in failures show their message, any other failure
    // "Exception: " and its message.
    QString failureText(std::exception_ptr error) const override;

    static QString businessChangeMessage(qint64 count);

private:
    QCoro::Task<User> loginOnline(QString username, QString password, bool rememberMe);
    QCoro::Task<User> loginOffline(QString username, QString password, bool rememberMe);
    QCoro::Task<User> completeOnline(QString username, QString password, bool rememberMe, QString accessToken,
                                     std::optional<QString> refreshToken, qint64 expiresIn);
    // The signed-in user right after the tokens came: a failed read (an
    // unreadable answer, a server failure, a cut connection) is tried again
    // after 2 s and then 4 s, as the downloads do, before the sign-in fails.
    QCoro::Task<User> fetchSignedInUser();
    QCoro::Task<void> saveLoginState(User user, qint64 seconds);
    QCoro::Task<void> manageSavedCredentials(QString password, bool rememberMe, QString username);
    QCoro::Task<std::optional<qint64>> localBusinessId();
    // The user's data key for the session, kept in the keyring or not.
    QCoro::Task<void> openSession(qint64 userId, QByteArray dataKey, bool keep);

    AuthService& service_;
    SecureStorageService& storage_;
    AppDatabase& db_;
    UserDao& userDao_;
    AppSettingsDao& settings_;
    ApiSession& session_;
    bool sessionOffline_ = false;
    // The reads started ahead and not awaited.
    TaskScope calls_;
};

