#include "core/http/api_client_interceptor.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/http/api_session.h"
#include "core/http/log_masking.h"
#include "core/http/token_refresher.h"
#include "core/http/salary_masking.h"

QString ApiClientInterceptor::prefixed(const QString& path)
{
    if (path.startsWith(QLatin1String("/oauth/")) || path.startsWith(kApiPrefix))
        return path;
    return kApiPrefix + path;
}

QCoro::Task<RequestStep> ApiClientInterceptor::onRequest(ApiRequest request)
{
    logger().info(QStringLiteral("--> ") + QString::fromLatin1(request.method) + QLatin1Char(' ') + request.baseUrl
                  + request.path);
    // Every level reaches the log file, and request bodies carry sales with
    // their customers, payments with their notes, contacts, pay and users: the
    // log names the request only.

    request.path = prefixed(request.path);

    if (!request.path.contains(QLatin1String("/oauth/token")) && !request.path.contains(QLatin1String("/forget-password"))) {
        request.extra.insert(kSessionKey, container_.read(tokenRefresherProvider).sessionGeneration());
        const std::optional<QString> token = co_await container_.read(apiSessionProvider).tokens().getToken();
        if (token && !token->isEmpty())
            request.headers.set(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token->toUtf8());
    }
    co_return RequestStep::pass(std::move(request));
}

QCoro::Task<ResponseStep> ApiClientInterceptor::onResponse(ApiResponse response)
{
    logger().info(QStringLiteral("<-- %1 %2").arg(response.statusCode).arg(response.request.path));
    co_return ResponseStep::pass(std::move(response));
}

QCoro::Task<ErrorStep> ApiClientInterceptor::onError(ApiError error)
{
    if (error.response() && !error.response()->body.isEmpty())
        logger().error(QStringLiteral("Error Data: %1 ").arg(error.response()->statusCode)
                       + log_masking::answerForLog(error.response()->body));

    const QString path = error.request().path;
    if (error.statusCode() != 401 || path.contains(QLatin1String("/oauth/token")))
        co_return ErrorStep::pass(std::move(error));
    logger().warning(QStringLiteral("[Interceptor] 401 Unauthorized detected. Path: ") + path);
    // A re-send after a renewal that meets 401 again does not renew once more:
    // that would loop for as long as the server keeps refusing the request.
    if (error.request().extra.value(kRenewedKey).toBool())
        co_return ErrorStep::pass(std::move(error));

    TokenRefresher& refresher = container_.read(tokenRefresherProvider);
    // A 401 that comes back after its session was already ended by another
    // request's refused renewal neither renews nor signs out a second time.
    const QVariant session = error.request().extra.value(kSessionKey);
    if (session.isValid() && session.toULongLong() != refresher.sessionGeneration())
        co_return ErrorStep::pass(std::move(error));
    bool signOut = false;
    try {
        // A 401 that answers a token older than the stored one came back after
        // another request's renewal had already finished: it is sent again with
        // the current token and does not renew a second time.
        if (!refresher.renewalRunning()) {
            const std::optional<QString> current = co_await container_.read(apiSessionProvider).tokens().getToken();
            const QByteArray sent = error.request().headers.value(QByteArrayLiteral("Authorization"));
            if (current && !current->isEmpty() && sent != QByteArrayLiteral("Bearer ") + current->toUtf8()
                && !refresher.renewalRunning()) {
                ApiRequest retry = error.request();
                retry.extra = {{kRenewedKey, true}};
                logger().info(QStringLiteral("[Interceptor] Token already renewed; retrying request to ") + retry.path);
                ApiResponse answer = co_await pipeline().fetch(std::move(retry));
                co_return ErrorStep::resolve(std::move(answer));
            }
        }
        const QString token = co_await refresher.renewedToken();
        ApiRequest retry = error.request();
        retry.extra = {{kRenewedKey, true}};
        retry.headers.set(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8());
        logger().info(QStringLiteral("[Interceptor] Retrying request to ") + retry.path);
        ApiResponse answer = co_await pipeline().fetch(std::move(retry));
        co_return ErrorStep::resolve(std::move(answer));
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[Interceptor] Token renewal or re-send failed"), e);
        const std::optional<int> status = e.statusCode();
        signOut = status == 400 || status == 401 || e.message().contains(QLatin1String("No refresh token"));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[Interceptor] Token renewal or re-send failed"), e);
        signOut = QString::fromUtf8(e.what()).contains(QLatin1String("No refresh token"));
    }
    if (signOut)
        refresher.scheduleSignOut();
    co_return ErrorStep::pass(std::move(error));
}
