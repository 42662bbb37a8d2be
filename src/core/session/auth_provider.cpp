/*
 * Runs the sign-in state of the program: the check at start, sign-in and sign-out each ask the
 * gateway and publish the result as an AuthState. Signing in does not publish the user itself; it
 * ends in checkAuthStatus(), which reads the user back from the gateway. buildAuthNotifier() ties
 * the notifier to the API session, which follows the state with its cache owner and data key, and
 * queues the first check. Since the notifier can go away during a wait, the coroutines hold a
 * QPointer to it and test that before they touch its members again.
 */
#include "core/session/auth_provider.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/http/api_session.h"
#include "core/connectivity/connectivity_service.h"
#include "core/session/auth_sync_hooks.h"
#include "core/session/business_state_registry.h"
#include "core/session/sign_in_gateway.h"

#include <QPointer>

#include "core/utils/app_exception.h"

#include <exception>

AuthNotifier::AuthNotifier(SignInGateway* gateway, ProviderContainer* container, const AuthState& initial)
    : Notifier<AuthState>(initial), gateway_(gateway), container_(container)
{
}

void AuthNotifier::set(AuthState next) { setState(std::move(next)); }

bool AuthNotifier::sessionIsOffline() const { return gateway_ && gateway_->sessionIsOffline(); }

// Ends in one of four ways: the stored user, signed out without a message when nothing is stored,
// kSessionExpired when a sign-in is stored but gives no user, or kCheckFailed when a step throws.
QCoro::Task<void> AuthNotifier::checkAuthStatus()
{
    if (!gateway_ || !container_) {
        set(AuthState::unauthenticated(kNotInitialized));
        co_return;
    }
    QPointer<AuthNotifier> self(this);
    // A local copy, so that calls made after a wait do not read a member of a notifier that may be
    // gone.
    SignInGateway* repository = gateway_;
    set(AuthState::loading());
    std::optional<AuthState> outcome;
    bool expired = false;
    try {
        const bool flag = co_await repository->hasStoredSignIn();
        if (!self)
            co_return;
        if (flag) {
            const std::optional<User> user = co_await repository->getLoggedInUser();
            if (!self)
                co_return;
            if (!user) {
                expired = true;
            } else {
                logger().info(QStringLiteral("[AuthNotifier] User authenticated: %1.").arg(user->id));
                outcome = AuthState::authenticated(*user);
            }
        } else {
            outcome = AuthState::unauthenticated();
        }
    } catch (...) {
        outcome = AuthState::unauthenticated(kCheckFailed);
    }
    // The stale sign-in is removed so that the next check finds nothing stored. If the removal
    // fails, the message is kCheckFailed instead of kSessionExpired.
    if (expired) {
        std::exception_ptr failure;
        try {
            co_await repository->logout();
        } catch (...) {
            failure = std::current_exception();
        }
        outcome = failure ? AuthState::unauthenticated(kCheckFailed) : AuthState::unauthenticated(kSessionExpired);
    }
    // The only place where the result is published; it also covers a notifier that went away
    // during a call that threw or during the sign-out above.
    if (self && outcome)
        set(*outcome);
}

QCoro::Task<void> AuthNotifier::resumeSavedSession()
{
    if (!gateway_ || !container_) {
        set(AuthState::unauthenticated(kNotInitialized));
        co_return;
    }
    QPointer<AuthNotifier> self(this);
    SignInGateway* repository = gateway_;
    set(AuthState::loading());
    // Stays false when nothing is stored or a read throws, so that only a clear "do not keep"
    // signs the session out.
    bool notKept = false;
    try {
        const bool stored = co_await repository->hasStoredSignIn();
        if (stored) {
            // The keyring's first answer of a start is slow: it is asked while
            // the kept-session setting is read and the first page is built.
            repository->readAhead();
            const bool keep = co_await repository->keepsSignedIn();
            notKept = !keep;
        }
    } catch (...) {
        // The check proper reads the same settings and reports the failure.
    }
    if (!self)
        co_return;
    if (!notKept) {
        co_await checkAuthStatus();
        co_return;
    }
    logger().info(QStringLiteral("[AuthNotifier] The last session was not to be kept: signing it out."));
    // Calls the gateway directly, not logout(), whose closing message loggedInUserFor() would turn
    // into an error. The state ends without a message even when the gateway fails, so the sign-in
    // screen has nothing to report.
    try {
        co_await repository->logout();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Error during repository logout process: ") + QString::fromUtf8(e.what()));
    }
    if (self)
        set(AuthState::unauthenticated());
}

QCoro::Task<void> AuthNotifier::login(QString username, QString password, bool rememberMe)
{
    if (!gateway_ || !container_)
        co_return;
    QPointer<AuthNotifier> self(this);
    // Read once, before the first wait: the whole attempt keeps to this value even if the
    // connection changes meanwhile.
    const bool offline = !container_->read(isConnectedProvider).value();
    set(AuthState::loading());
    std::exception_ptr failure;
    try {
        co_await gateway_->login(username, password, rememberMe, offline);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The exception goes no further than this: its text becomes the message of the signed-out
    // state.
    if (failure) {
        set(AuthState::unauthenticated(gateway_->failureText(failure)));
        co_return;
    }
    // What the previous user left is dropped before the new user is published by the check at the
    // end. Moving that check up would show the new user beside the old business state.
    resetBusinessState();
    const AuthSyncHooks& hooks = container_->read(authSyncHooksProvider);
    // The hook may be unset. When it throws a standard exception the sign-in still goes on, as the
    // user is signed in by then.
    if (hooks.retryQueuedOperationsAfterLogin) {
        try {
            hooks.retryQueuedOperationsAfterLogin();
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[AuthNotifier] Could not ask the sync service to retry."),
                             QString::fromUtf8(e.what()));
        }
    }
    container_->read(businessStateRegistryProvider).afterSignIn(*container_);
    co_await checkAuthStatus();
}

void AuthNotifier::startFirstCheck(bool signOut)
{
    if (signOut)
        calls_.start(logout());
    else
        calls_.start(resumeSavedSession());
}

// The state leaves the user before the gateway is asked, and a gateway failure is only logged: the
// business state is reset and the state ends as kLoggedOut either way.
QCoro::Task<void> AuthNotifier::logout()
{
    if (!gateway_ || !container_)
        co_return;
    QPointer<AuthNotifier> self(this);
    set(AuthState::unauthenticated(kLoggingOut));
    std::exception_ptr failure;
    try {
        co_await gateway_->logout();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logger().error(QStringLiteral("Error during repository logout process: ") + exceptionText(failure));
    if (!self)
        co_return;
    resetBusinessState();
    set(AuthState::unauthenticated(kLoggedOut));
}

QCoro::Task<QVariantMap> AuthNotifier::getSavedCredentials()
{
    if (!gateway_)
        co_return QVariantMap{{QStringLiteral("rememberMe"), false}};
    co_return co_await gateway_->getSavedCredentials();
}

void AuthNotifier::resetBusinessState()
{
    if (container_)
        container_->read(businessStateRegistryProvider).resetBusinessState(*container_);
}

// The order matters: loading is ruled out first, then a user wins over any message. Signed out
// without a message gives data holding no user, while "Session expired." gives an error with that
// text.
LoggedInUser loggedInUserFor(const AuthState& state)
{
    if (state.isInitial() || state.isLoading())
        return LoggedInUser::loading();
    if (const User* user = state.user())
        return LoggedInUser::data(*user);
    const std::optional<QString> message = state.message();
    if (!message || message->isEmpty() || message->contains(QLatin1String("Initialization Error")))
        return LoggedInUser::data(std::nullopt);
    return LoggedInUser::error(*message);
}

namespace {

// A free coroutine with the pointer as its parameter, so that its own frame holds the pointer; it
// does not depend on the handler that started it staying alive.
QCoro::Task<void> signOutThrough(QPointer<AuthNotifier> notifier)
{
    if (notifier)
        co_await notifier->logout();
}

// A saved session is signed out at start instead of resumed, so that the
// sign-in screen shows, with MORQUENT_START_SIGNED_OUT=1 (scripts/run's
// SIGN_IN=0) and when MORQUENT_SIGN_IN_USER names the account to sign in
// (scripts/run's default): that account, not the one saved, is signed in.
// The offline sign-ins stay.
bool startsSignedOut()
{
    // The first variable counts only when it is exactly "1", so "true" does nothing; the second
    // counts with any text that is not empty.
    return qEnvironmentVariable("MORQUENT_START_SIGNED_OUT") == QLatin1String("1")
           || !qEnvironmentVariableIsEmpty("MORQUENT_SIGN_IN_USER");
}

std::unique_ptr<AuthNotifier> buildAuthNotifier(Ref& ref)
{
    SignInGateway* repository = nullptr;
    QString initError;
    try {
        repository = &ref.watch(signInGatewayProvider);
    } catch (const UnfilledProviderError&) {
        // This handler stands before the general one, which would otherwise turn the fault into a
        // message on the sign-in state.
        throw; // a wiring fault, not a sign-in state
    } catch (const std::exception& e) {
        initError = QString::fromUtf8(e.what());
    }
    // Such a notifier gets no session handlers and no first check, so it keeps this state. Its
    // message must go on containing "Initialization Error", the text by which loggedInUserFor()
    // reports no user instead of an error.
    if (!repository)
        return std::make_unique<AuthNotifier>(
            nullptr, nullptr,
            AuthState::unauthenticated(QStringLiteral("Initialization Error: Auth Repo Error: ") + initError));

    auto notifier = std::make_unique<AuthNotifier>(repository, &ref.container());
    // The API client signs out through here when the server refuses to renew
    // the token, and keeps its offline copies per signed-in user.
    ApiSession& session = ref.read(apiSessionProvider);
    QPointer<AuthNotifier> weak(notifier.get());
    session.setSignOutHandler([weak]() { return signOutThrough(weak); });
    // Connected before the first check is queued, so that its changes are seen too. With the
    // session as context, the connection ends when either object is destroyed, which keeps the
    // plain pointer s valid.
    QObject::connect(notifier.get(), &NotifierBase::changed, &session, [weak, s = &session] {
        if (!weak)
            return;
        const User* user = weak->state().user();
        if (user) {
            s->setCacheOwner(QString::number(user->id));
        } else if (!weak->state().isLoading()) {
            // Reached for any state without a user except loading. During a check or a sign-in the
            // owner and the key therefore stay as they are until the outcome is known.
            s->setCacheOwner(QString());
            // Nobody is signed in: nobody's copies can be opened.
            s->setDataKey(std::nullopt);
        }
    });
    AuthNotifier* raw = notifier.get();
    const bool startSignedOut = startsSignedOut();
    // Queued, so that the check starts from the event loop after this function has returned the
    // notifier, not while the provider is still being built.
    QMetaObject::invokeMethod(
        raw, [weak, startSignedOut] {
            if (weak)
                weak->startFirstCheck(startSignedOut);
        },
        Qt::QueuedConnection);
    return notifier;
}

} // namespace

const Provider<AuthNotifier> authProvider{QStringLiteral("auth"), &buildAuthNotifier};

// The notifier translates the state once, in its constructor, and has no code to follow later
// changes; it is watch(), not read(), that ties it to authProvider.
const Provider<LoggedInUserNotifier> loggedInUserProvider{
    QStringLiteral("loggedInUser"),
    [](Ref& ref) { return std::make_unique<LoggedInUserNotifier>(ref.watch(authProvider).state()); }};

#include "moc_auth_provider.cpp"
