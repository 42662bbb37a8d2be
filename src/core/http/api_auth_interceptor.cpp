#include "core/http/api_auth_interceptor.h"

#include "core/providers/provider_container.h"
#include "core/config/config_service.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>

QByteArray ApiAuthInterceptor::canonicalString(const ApiRequest& request, qint64 time)
{
    const QByteArray body = request.body.kind() == ApiBody::Kind::Multipart ? QByteArray() : request.body.bytes();
    return request.method + '|' + request.path.toUtf8() + '|' + body + '|' + QByteArray::number(time);
}

QByteArray ApiAuthInterceptor::signature(const QByteArray& secret, const QByteArray& canonical)
{
    return QMessageAuthenticationCode::hash(canonical, secret, QCryptographicHash::Sha256).toHex();
}

QCoro::Task<RequestStep> ApiAuthInterceptor::onRequest(ApiRequest request)
{
    if (request.path.contains(QLatin1String("/oauth/")))
        co_return RequestStep::pass(std::move(request));
    const QString secret = container_.read(configServiceProvider).value(ConfigService::kClientSecret);
    if (secret.isEmpty())
        co_return RequestStep::pass(std::move(request));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray canonical = canonicalString(request, now);
    request.headers.set(QByteArrayLiteral("X-Request-Time"), QByteArray::number(now));
    request.headers.set(QByteArrayLiteral("X-Signature"), signature(secret.toUtf8(), canonical));
    co_return RequestStep::pass(std::move(request));
}
