#pragma once

#include "core/providers/async_value.h"
#include "core/providers/provider.h"
#include "core/providers/task_scope.h"
#include "core/session/auth_state.h"

#include <QCoroTask>
#include <QVariantMap>

#include <optional>

class ProviderContainer;
class SignInGateway;

// Holds the application's sign-in state. Sign-in, the check of a stored
// sign-in and sign-out go through here; failures become the state, nothing
// is thrown. A notifier without gateway (the sign-in failed to build)
// refuses everything.
class AuthNotifier : public Notifier<AuthState>
{
    Q_OBJECT
public:
    AuthNotifier(SignInGateway* gateway, ProviderContainer* container, const AuthState& initial = AuthState::initial());

    QCoro::Task<void> login(QString username, QString password, bool rememberMe);
    QCoro::Task<void> checkAuthStatus();
    // The check at start: a session saved by a sign-in without "Keep me
    // signed in" is signed out (the sign-in screen shows, without message);
    // any other goes through checkAuthStatus.
    QCoro::Task<void> resumeSavedSession();
    QCoro::Task<void> logout();
    QCoro::Task<QVariantMap> getSavedCredentials();
    // The provider's first step once the notifier is built: a sign-out when
    // the program starts signed out, else resumeSavedSession(). Nobody awaits
    // it; it is held until it ends.
    void startFirstCheck(bool signOut);

    bool hasRepository() const { return gateway_ != nullptr; }
    // True while the signed-in user was read from this computer because the
    // server could not be reached: nothing is downloaded for that session.
    bool sessionIsOffline() const;

    static inline const QString kNotInitialized = QStringLiteral("Auth repository not initialized.");
    static inline const QString kSessionExpired = QStringLiteral("Session expired.");
    static inline const QString kCheckFailed = QStringLiteral("Error checking login status.");
    static inline const QString kLoggingOut = QStringLiteral("Logging out...");
    static inline const QString kLoggedOut = QStringLiteral("Logged out");

private:
    void resetBusinessState();
    void set(AuthState next);

    SignInGateway* gateway_;
    ProviderContainer* container_;
    TaskScope calls_;
};

extern const Provider<AuthNotifier> authProvider;

// The signed-in user for the rest of the program: loading while the state is
// initial or loading; the user; none when signed out without a message (or
// after an initialisation error); an error carrying any other sign-out message.
using LoggedInUser = AsyncValue<std::optional<User>>;
LoggedInUser loggedInUserFor(const AuthState& state);

class LoggedInUserNotifier : public Notifier<LoggedInUser>
{
public:
    explicit LoggedInUserNotifier(const AuthState& state) : Notifier<LoggedInUser>(loggedInUserFor(state)) {}
};

extern const Provider<LoggedInUserNotifier> loggedInUserProvider;
