/*
 * Renews the access token with the stored refresh token and shares one renewal among the callers
 * that ask while it runs. The first caller starts runRenewal, which stores the token or the
 * failure in a shared PendingRenewal and then wakes the waiters. The request itself checks the
 * answer before it writes to the token store. A sign-out can be scheduled separately and runs once
 * however often it is asked for meanwhile.
 */
#include "core/http/token_refresher.h"

#include "core/logging/logger.h"
#include "core/providers/async_work.h"
#include "core/providers/provider_container.h"
#include "core/http/api_error.h"
#include "core/http/api_session.h"
#include "core/config/config_service.h"
#include "core/http/http_transport.h"
#include "core/http/log_masking.h"
#include "core/utils/signal_wait.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

TokenRefresher::TokenRefresher(ProviderContainer& container) : container_(container)
{
    // The renewal asks the server over a transport of its own, which the end
    // of the container does not reach otherwise: it is stopped here, so that
    // the renewal and its waiters end before the container does.
    async_work::add(this, {[this] {
                               // Set before the abort, so that refreshToken sees the resulting
                               // failure as a stop and keeps the stored tokens.
                               stopped_ = true;
                               if (renewing_)
                                   renewing_->abortRequests();
                           },
                           [this] { return renewing_ != nullptr; }});
}

TokenRefresher::~TokenRefresher() { async_work::remove(this); }

// Gives each caller the result of the renewal in progress, or of a new one when none runs. A
// failed renewal throws the same exception to its waiters. The local shared pointer keeps the
// result alive after runRenewal has let go of pending_.
QCoro::Task<QString> TokenRefresher::renewedToken()
{
    std::shared_ptr<PendingRenewal> pending = pending_;
    if (!pending) {
        pending = std::make_shared<PendingRenewal>();
        pending_ = pending;
        calls_.start(runRenewal(pending)); // completes `pending`
    }
    // The renewal may already have ended inside start, for instance when it fails without
    // suspending; waiting then would miss a signal that was already emitted.
    if (!pending->done)
        co_await signal_wait::next(pending.get(), &PendingRenewal::finished);
    if (pending->failure)
        std::rethrow_exception(pending->failure);
    // A copy: QCoro moves from any lvalue handed to co_return, and other waiters share it.
    co_return QString(*pending->token);
}

QCoro::Task<void> TokenRefresher::runRenewal(std::shared_ptr<PendingRenewal> pending)
{
    try {
        pending->token = co_await refreshToken();
    } catch (...) {
        // Kept rather than thrown: the waiters look at the failure, not at this task.
        pending->failure = std::current_exception();
    }
    // Released before the signal, so that a waiter that asks again as it resumes starts a new
    // renewal instead of getting this finished one. The result and done are also set by then,
    // since waiters read them on waking.
    if (pending_ == pending)
        pending_.reset();
    pending->done = true;
    Q_EMIT pending->finished();
}

namespace {
struct TokenAnswer {
    QString accessToken;
    std::optional<QString> refreshToken;
};

// Checks the whole answer before anything is stored. A missing or null "refresh_token" is accepted
// and leaves the field unset; one of another type, such as a number, is refused.
TokenAnswer readTokenAnswer(const QJsonValue& data)
{
    if (!data.isObject())
        throw AppException(QStringLiteral("The token answer is not a JSON object."));
    const QJsonObject object = data.toObject();
    if (!object.value(QStringLiteral("token_type")).isString())
        throw AppException(QStringLiteral("The token answer has no text \"token_type\"."));
    if (!object.value(QStringLiteral("expires_in")).isDouble())
        throw AppException(QStringLiteral("The token answer has no number \"expires_in\"."));
    if (!object.value(QStringLiteral("access_token")).isString())
        throw AppException(QStringLiteral("The token answer has no text \"access_token\"."));
    TokenAnswer answer;
    answer.accessToken = object.value(QStringLiteral("access_token")).toString();
    const QJsonValue refresh = object.value(QStringLiteral("refresh_token"));
    if (refresh.isString())
        answer.refreshToken = refresh.toString();
    else if (!refresh.isNull() && !refresh.isUndefined())
        throw AppException(QStringLiteral("The token answer has a \"refresh_token\" that is not a text."));
    return answer;
}
} // namespace

QCoro::Task<QString> TokenRefresher::refreshToken()
{
    const ConfigService& config = container_.read(configServiceProvider);
    const QString baseUrl = config.value(ConfigService::kBaseUrl);
    const QString clientId = config.value(ConfigService::kClientId);
    const QString clientSecret = config.value(ConfigService::kClientSecret);
    TokenStore& tokens = container_.read(apiSessionProvider).tokens();

    const std::optional<QString> refresh = co_await tokens.getRefreshToken();
    // Ends before any request is sent; an empty stored token counts as none.
    if (!refresh || refresh->isEmpty()) {
        logger().error(QStringLiteral("[Refresh Helper] No refresh token stored; cannot renew the access token."));
        throw AppException(QStringLiteral("No refresh token available for renewal."));
    }

    ApiRequest request;
    request.method = QByteArrayLiteral("POST");
    request.path = QStringLiteral("/oauth/token");
    request.baseUrl = baseUrl;
    request.headers.set(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.connectTimeout = std::chrono::seconds(15);
    request.receiveTimeout = std::chrono::seconds(15);
    request.body = ApiBody::form({
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("refresh_token"), *refresh},
        {QStringLiteral("client_id"), clientId},
        {QStringLiteral("client_secret"), clientSecret},
        {QStringLiteral("scope"), QStringLiteral("*")},
    });

    HttpTransport transport(nullptr, configuredCaFile());
    std::optional<ApiError> failure;
    ApiResponse response;
    renewing_ = &transport;
    // Cleared however the request ends.
    struct Renewing {
        HttpTransport*& slot;
        ~Renewing() { slot = nullptr; }
    } renewing{renewing_};
    try {
        response = co_await transport.send(request);
        if (!response.isOk())
            throw ApiError::badResponse(response);
        if (response.statusCode != 200)
            throw ApiError::badResponse(
                response, QStringLiteral("Refresh token call failed with status %1").arg(response.statusCode));
    } catch (const ApiError& e) {
        // Copied out because a catch block cannot contain co_await, and deleting the tokens below
        // needs one.
        failure = e;
    }
    // Cut short by the program's end: the stored tokens stay for the next start.
    if (failure && stopped_)
        throw *failure;
    if (failure) {
        const QString body = failure->response() ? log_masking::maskedText(failure->response()->body) : QString();
        logger().error(QStringLiteral("[Refresh Helper] Transport failure during token refresh (%1): %2. Body: %3")
                           .arg(ApiError::kindName(failure->kind()), failure->message(), body));
        // Reached for each ApiError except after a stop, time-outs as well as refusals: both
        // tokens are given up, and a later renewal ends at the check for a stored refresh token.
        co_await tokens.deleteTokens();
        throw *failure;
    }

    // An answer that cannot be read throws here, before the store is touched, so the earlier
    // tokens stay.
    TokenAnswer answer;
    try {
        answer = readTokenAnswer(response.data);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[Refresh Helper] Unreadable token answer"), e);
        throw;
    }
    co_await tokens.setToken(answer.accessToken);
    // Without a new refresh token in the answer the stored one is kept for the next renewal.
    if (answer.refreshToken)
        co_await tokens.setRefreshToken(*answer.refreshToken);
    logger().info(QStringLiteral("[Refresh Helper] Access token renewed."));
    co_return answer.accessToken;
}

// Calls made while a sign-out is pending do nothing, so several refused requests lead to one
// sign-out and raise generation_ by one, at once and not when the sign-out runs.
void TokenRefresher::scheduleSignOut()
{
    if (signOutPending_)
        return;
    signOutPending_ = true;
    ++generation_;
    // Runs from the event loop, after the caller has returned; with this as context, the timer
    // does not fire once the refresher is destroyed.
    QTimer::singleShot(0, this, [this] {
        // The pointer is passed as a parameter because a coroutine copies its parameters into its
        // own frame, while captures would die with the temporary lambda.
        calls_.start([](QPointer<TokenRefresher> self) -> QCoro::Task<void> {
            try {
                co_await self->container_.read(apiSessionProvider).signOut();
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[Interceptor] Sign-out after a refused renewal failed"), e);
            }
            // The refresher may have been destroyed during the sign-out. The flag is cleared after
            // a failed sign-out too, so that a later call can try again.
            if (self)
                self->signOutPending_ = false;
        }(QPointer<TokenRefresher>(this)));
    });
}

const Provider<TokenRefresher> tokenRefresherProvider{
    QStringLiteral("tokenRefresher"), [](Ref& ref) { return std::make_unique<TokenRefresher>(ref.container()); }};

#include "moc_token_refresher.cpp"
