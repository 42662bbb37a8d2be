#include "core/online_resource/online_service.h"

#include "core/http/http_transport.h"
#include "core/http/offline_get_cache.h"
#include "core/json/json_readers.h"
#include "core/json/page_meta.h"
#include "generated/l10n/s.h"

#include <cmath>

namespace online_query {

QJsonValue date(const std::optional<QDate>& day)
{
    // Server dates are English digits whatever the user's language.
    return day && day->isValid() ? QJsonValue(day->toString(QStringLiteral("yyyy-MM-dd"))) : QJsonValue();
}

ApiQuery sent(const OnlineQuery& query)
{
    ApiQuery out;
    for (const auto& [key, value] : query) {
        switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
        case QJsonValue::Bool:
            out.append({key, value.toBool() ? QStringLiteral("true") : QStringLiteral("false")});
            break;
        case QJsonValue::Double: {
            const double d = value.toDouble();
            out.append({key, std::floor(d) == d && std::fabs(d) < 9007199254740992.0 ? QString::number(qint64(d))
                                                                                  : QString::number(d, 'g', 17)});
            break;
        }
        default:
            out.append({key, jsonValueText(value)});
        }
    }
    return out;
}

} // namespace online_query

namespace online_page {
std::optional<int> metaInt(const QJsonValue& meta, const char* snake, const char* camel)
{
    return pageMetaInt(meta.toObject(), snake, camel);
}
} // namespace online_page

OnlineCopy OnlineCopy::of(const ApiResponse& response)
{
    return {offlineCopyTime(response), isApproximateCopy(response)};
}

namespace {
// A refused answer as the transport error the failure path maps; reads give
// it no message of their own, writes the server's "message" or their fixed text.
[[noreturn]] void refuse(const ApiResponse& answer, const QString& fixedText = {})
{
    QString message;
    if (!fixedText.isEmpty())
        message = BaseService::answerMessageOr(ApiError(ApiError::Kind::BadResponse, answer.request, answer, {}), fixedText);
    throw ApiError(ApiError::Kind::BadResponse, answer.request, answer, message);
}

bool isWrite(const QByteArray& method) { return method != "GET" && method != "HEAD"; }

} // namespace

// A write that went out and got no answer: it may have been stored. One
// that no server took (refused, no such host, no connection made in time)
// never left here.
bool OnlineService::answerLost(const ApiError& e)
{
    if (e.response() || e.request().extra.value(HttpTransport::kNeverSentKey).toBool())
        return false;
    switch (e.kind()) {
    case ApiError::Kind::Cancel:
    case ApiError::Kind::BadCertificate:
    case ApiError::Kind::ConnectionTimeout:
        return false;
    default:
        return true;
    }
}

QString onlineFailureText(const std::exception& e, const QWidget* place)
{
    if (dynamic_cast<const NoAnswerError*>(&e))
        return S::of(place).online_noAnswer();
    return exceptionMessage(e);
}

QCoro::Task<ApiResponse> OnlineService::send(QString operation, QByteArray method, QString path, OnlineQuery query,
                                             std::optional<QJsonObject> body) const
{
    const ApiRequest request = dio().request(method, path, online_query::sent(query),
                                             body ? ApiBody::json(*body) : ApiBody());
    std::optional<AppException> failure;
    bool lost = false;
    bool unanswered = false;
    try {
        co_return co_await dio().fetch(request);
    } catch (const ApiError& e) {
        lost = isWrite(method) && OnlineService::answerLost(e);
        unanswered = !e.response();
        failure = handleException(operation, e);
    } catch (const std::exception& e) {
        failure = handleException(operation, e);
    }
    if (lost)
        throw LostAnswerError(failure->message(), failure->englishText());
    if (unanswered)
        throw NoAnswerError(failure->message(), failure->englishText());
    throw *failure;
}

QCoro::Task<void> OnlineService::write(QString operation, QByteArray method, QString path,
                                       std::optional<QJsonObject> body, QString fixedText, QList<int> done,
                                       bool mapAnswer) const
{
    const ApiResponse answer = co_await send(operation, method, path, {}, std::move(body));
    readWritten(operation, answer, [&] {
        const bool listed = done.isEmpty() ? answer.statusCode == 200 : done.contains(answer.statusCode);
        if (!listed || (mapAnswer && !answer.data.isObject()))
            refuse(answer, fixedText);
        return 0;
    });
}

QCoro::Task<QJsonObject> OnlineService::map(QString operation, QString path, QString listKey, OnlineQuery query) const
{
    const ApiResponse answer = co_await send(operation, "GET", path, std::move(query), std::nullopt);
    co_return mapped(operation, [&] {
        if (answer.statusCode != 200 || !answer.data.isObject() || !answer.data.toObject().value(listKey).isArray())
            refuse(answer);
        return camel(answer.data);
    });
}

bool OnlineService::refusesInWords(const ApiResponse& answer)
{
    if (!answer.data.isObject())
        return false;
    const QJsonObject body = answer.data.toObject();
    if (body.value(QStringLiteral("success")) == QJsonValue(false))
        return true;
    // No record but the server's own words ("Name taken"): a refusal it explained.
    const QJsonValue data = body.value(QStringLiteral("data"));
    const bool noRecord = data.isNull() || data.isUndefined();
    const auto said = [&body](const char* key) {
        const QJsonValue v = body.value(QLatin1String(key));
        return v.isString() && !v.toString().trimmed().isEmpty();
    };
    return noRecord && body.value(QStringLiteral("success")) != QJsonValue(true) && (said("message") || said("msg"));
}

QJsonArray OnlineService::listShape(const ApiResponse& answer)
{
    if (answer.statusCode == 200) {
        if (answer.data.isArray())
            return answer.data.toArray();
        if (answer.data.isObject() && answer.data.toObject().value(QStringLiteral("data")).isArray())
            return answer.data.toObject().value(QStringLiteral("data")).toArray();
    }
    refuse(answer);
}

QJsonObject OnlineService::pageShape(const ApiResponse& answer)
{
    if (answer.statusCode != 200 || !answer.data.isObject())
        refuse(answer);
    // A server leaves "data" out (or null) when nothing matches: an empty
    // page. One that holds anything other than a list is refused.
    QJsonObject body = answer.data.toObject();
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (data.isNull() || data.isUndefined())
        body.insert(QStringLiteral("data"), QJsonArray());
    else if (!data.isArray())
        refuse(answer);
    return body;
}

QJsonObject OnlineService::objectShape(const ApiResponse& answer)
{
    if (answer.statusCode != 200 || !answer.data.isObject())
        refuse(answer);
    return answer.data.toObject();
}

QJsonObject OnlineService::recordShape(const ApiResponse& answer, const QString& fixedText)
{
    // Only 200 is done; another 2xx (201 among them) may have stored it all
    // the same, which the write's caller is told (readWritten).
    if (answer.statusCode != 200 || !answer.data.isObject())
        refuse(answer, fixedText);
    const QJsonValue data = answer.data.toObject().value(QStringLiteral("data"));
    if (data.isNull() || data.isUndefined())
        refuse(answer, fixedText);
    return answer.data.toObject();
}

QJsonObject OnlineService::camel(const QJsonValue& element) const
{
    const QJsonValue converted = withCamelKeys(element, keys_);
    if (!converted.isObject())
        throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(converted)));
    return converted.toObject();
}
