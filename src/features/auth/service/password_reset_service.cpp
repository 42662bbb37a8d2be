/*
 * Fetches the reset page, takes the form token and cookies from it, and posts them back with the
 * e-mail address. Both requests go through one helper that applies the trust settings and time
 * limit and throws on a missing answer or a status of 500 and above. Lower statuses return to the
 * caller, which reads the JSON body for a confirmation or the most specific error text. The page
 * has to be loaded first, because the post is built from what it returned.
 */
#include "features/auth/service/password_reset_service.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/config/config_service.h"
#include "core/config/tls_trust.h"
#include "core/http/log_masking.h"
#include "core/json/ordered_json.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace {

// A status of 0 means no HTTP answer arrived; send throws in that case, so callers never receive
// it. The cookies are whole Set-Cookie lines, still with attributes such as the path.
struct Answer {
    int status = 0;
    QByteArray body;
    QList<QByteArray> cookies;
};

QString joinUrl(const QString& base, const QString& path)
{
    QString b = base;
    // Removes all trailing slashes, not just one, so "a//" and "/b" give "a/b".
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b + path;
}

QCoro::Task<Answer> send(QNetworkAccessManager& nam, QNetworkRequest request, bool post, QByteArray body,
                         std::chrono::milliseconds timeout)
{
    // A redirect comes back as an ordinary answer with its 3xx status, and on the post
    // sendResetLink treats that as a failure because it is not 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    applyConfiguredTrust(request);
    // This limit concerns a transfer that stalls, while the wait below bounds the whole request.
    // It applies to each request separately, so the default of 20 seconds allows about 40 for
    // both.
    request.setTransferTimeout(int(timeout.count()));
    // The coroutine may resume from inside the reply's own finished signal, where deleting the
    // object at once is not allowed; deleteLater leaves that to the event loop.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        post ? nam.post(request, body) : nam.get(request), [](QNetworkReply* r) { r->deleteLater(); });
    co_await qCoro(reply.get()).waitForFinished(timeout);
    if (reply->isRunning()) {
        reply->abort();
        throw PasswordResetTransportError(S::of(nullptr).passwordReset_failure_timedOut(), 0);
    }
    Answer answer;
    // Without an HTTP response, as after a refused connection, the attribute is invalid and toInt
    // gives 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    if (answer.status == 0)
        throw PasswordResetTransportError(reply->errorString(), 0);
    if (answer.status >= 500)
        throw PasswordResetTransportError(S::of(nullptr).passwordReset_failure_serverStatus(QString::number(answer.status)),
                                          answer.status);
    // Qt joins repeated Set-Cookie headers into one value separated by line breaks, hence the
    // split into single cookies.
    for (const auto& header : reply->rawHeaderPairs())
        if (header.first.compare("set-cookie", Qt::CaseInsensitive) == 0)
            for (const QByteArray& line : header.second.split('\n'))
                if (!line.trimmed().isEmpty())
                    answer.cookies.append(line.trimmed());
    co_return answer;
}

std::optional<QString> textOf(const QJsonValue& v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers go through an integer to avoid exponents: 1234567 would otherwise print as
        // "1.23457e+06". A value such as 2.5 keeps its fraction.
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

QCoro::Task<QString> PasswordResetService::sendResetLink(QString email)
{
    QNetworkAccessManager nam;
    // Without a jar the manager neither stores nor adds cookies, so the Cookie header set by hand
    // below is the one sent.
    nam.setCookieJar(nullptr);

    const QNetworkRequest pageRequest(QUrl(joinUrl(baseUrl_, QStringLiteral("/password/reset"))));
    const QByteArray noBody;
    const Answer page = co_await send(nam, pageRequest, false, noBody, timeout_);
    // Expects the value attribute right after the name, with just white space between, and
    // captures up to the closing quote.
    static const QRegularExpression tokenPattern(QStringLiteral("name=\"_token\"\\s+value=\"([^\"]+)\""));
    const QRegularExpressionMatch match = tokenPattern.match(QString::fromUtf8(page.body));
    QStringList cookieParts;
    // Only the name and value go back to the server: "s=1; Path=/" becomes "s=1", and a line
    // without a semicolon is kept whole.
    for (const QByteArray& cookie : page.cookies)
        cookieParts.append(QString::fromUtf8(cookie.left(cookie.indexOf(';') < 0 ? cookie.size() : cookie.indexOf(';'))));
    const QString cookieText = cookieParts.join(QStringLiteral("; "));
    if (!match.hasMatch() || cookieText.isEmpty())
        throw l10n::failure([](const S& s) { return s.resetPasswordSubtitle_pageUnreachable(); });

    QUrlQuery form;
    form.addQueryItem(QStringLiteral("_token"), match.captured(1));
    form.addQueryItem(QStringLiteral("email"), email);
    QNetworkRequest request(QUrl(joinUrl(baseUrl_, QStringLiteral("/password/email"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Asks for JSON, since the parsing below finds no message or field errors in an HTML page.
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Requested-With", "XMLHttpRequest");
    request.setRawHeader("Cookie", cookieText.toUtf8());
    // Encoded by QUrlQuery with "+" and other reserved characters of the address escaped.
    QByteArray body = form.query(QUrl::FullyEncoded).toUtf8();
    // Form decoding reads "+" as a space, so "a+b" would arrive as "a b". Spaces are already "%20"
    // at this point, so each "+" left is a literal one.
    body.replace('+', "%2B");
    const Answer answer = co_await send(nam, request, true, body, timeout_);

    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    const QJsonObject map = doc.isObject() ? doc.object() : QJsonObject();
    const std::optional<QString> message = textOf(map.value(QStringLiteral("message")));
    if (answer.status == 200)
        co_return message.value_or(QStringLiteral("We have emailed your password reset link."));

    std::optional<QString> firstError;
    const QJsonObject errorMap = map.value(QStringLiteral("errors")).toObject();
    if (!errorMap.isEmpty()) {
        // The first field as the server listed it.
        const std::optional<JsonMembers> ordered = jsonMembersInOrder(answer.body, {QStringLiteral("errors")});
        // QJsonObject sorts its keys, so with "token" listed before "email" its first entry would
        // be "email". That sorted order is used only when the ordered reading gives nothing.
        QJsonValue first = ordered && !ordered->isEmpty() ? ordered->first().second : *errorMap.begin();
        // Of a field with several messages the first is taken: ["Bad address", "Too long"] gives
        // "Bad address". An empty list becomes null, which textOf turns into no text.
        if (first.isArray())
            first = first.toArray().isEmpty() ? QJsonValue() : first.toArray().first();
        firstError = textOf(first);
    }
    // The page may repeat the address typed: only the status and the server's message go to the log.
    logger().warning(QStringLiteral("[PasswordReset] Failed (%1): %2").arg(answer.status).arg(log_masking::answerForLog(answer.body)));
    // The field's own error wins over the general "message"; the fixed text below is for answers
    // with neither.
    if (const std::optional<QString> said = firstError ? firstError : message)
        throw AppException(*said);
    throw l10n::failure([](const S& s) { return s.resetPasswordSubtitle_sendFailed(); });
}

const Provider<PasswordResetService> passwordResetServiceProvider{
    QStringLiteral("passwordResetService"), [](Ref& ref) {
        // The configuration is loaded once at start-up, before any screen asks for this.
        return std::make_unique<PasswordResetService>(ref.read(configServiceProvider).value(ConfigService::kBaseUrl));
    }};
