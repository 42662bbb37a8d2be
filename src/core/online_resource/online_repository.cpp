/*
 * Sends one request per call through the shared client and turns the outcome into a value or a
 * thrown failure. send() deals with a fetch that threw, deciding whether the caller sees a
 * LostAnswerError, a NoAnswerError or the plain mapped failure. The shape functions then judge an
 * answer that did arrive and refuse it by throwing a transport error. They rely on running inside
 * mapped() for a read or readWritten() for a write, which catch that error and give it the
 * operation's name.
 */
#include "core/online_resource/online_repository.h"

#include "core/http/api_client.h"
#include "core/http/http_transport.h"
#include "core/http/log_masking.h"
#include "core/http/salary_masking.h"
#include "core/json/json_readers.h"

namespace {
// A refused answer as the transport error the failure path maps; reads give
// it no message of their own, writes the server's "message" or their fixed text.
[[noreturn]] void refuse(const ApiResponse& answer, const QString& fixedText = {})
{
    // The ApiError built for answerMessageOr is just a way to hand it the answer; the one thrown
    // below carries the text it picked.
    QString message;
    if (!fixedText.isEmpty())
        message = BaseService::answerMessageOr(ApiError(ApiError::Kind::BadResponse, answer.request, answer, {}), fixedText);
    throw ApiError(ApiError::Kind::BadResponse, answer.request, answer, message);
}

// The comparison is case-sensitive, so an endpoint must spell its method in capitals: "get" would
// count as a write.
bool isWrite(const QByteArray& method) { return method != "GET" && method != "HEAD"; }

} // namespace

// A write that went out and got no answer: it may have been stored. One
// that no server took (refused, no such host, no connection made in time)
// never left here.
bool OnlineRepository::answerLost(const ApiError& e)
{
    // A missing flag reads as false, so a request not marked as never sent is taken to have gone
    // out.
    if (e.response() || e.request().extra.value(HttpTransport::kNeverSentKey).toBool())
        return false;
    // A kind not listed, one added to the enum later included, counts as lost, which leans towards
    // "may have been stored".
    switch (e.kind()) {
    case ApiError::Kind::Cancel:
    case ApiError::Kind::BadCertificate:
    case ApiError::Kind::ConnectionTimeout:
        return false;
    default:
        return true;
    }
}


// Both parameters are taken by value so that the coroutine owns them across the co_await;
// references could outlive the caller's temporaries.
QCoro::Task<ApiResponse> OnlineRepository::send(OnlineEndpoint e, std::optional<QJsonObject> body) const
{
    // Copied out because the handlers below name their exception `e` too, which hides the endpoint
    // there.
    const QString operation = e.operation;
    const QByteArray method = e.method;
    const ApiRequest request = dio().request(method, e.path, online_query::sent(e.query),
                                             body ? ApiBody::json(*body) : ApiBody());
    std::optional<AppException> failure;
    bool lost = false;
    bool unanswered = false;
    try {
        co_return co_await dio().fetch(request);
    } catch (const ApiError& e) {
        // Both flags can be set at once: a POST dropped after it was sent is lost and unanswered,
        // while a GET dropped the same way is just unanswered.
        lost = isWrite(method) && OnlineRepository::answerLost(e);
        unanswered = !e.response();
        failure = handleException(operation, e);
    } catch (const std::exception& e) {
        failure = handleException(operation, e);
    }
    // Tested before `unanswered`, since a lost write sets that flag as well and would otherwise be
    // reported as never taken by a server.
    if (lost)
        throw LostAnswerError(failure->message(), failure->englishText());
    if (unanswered)
        throw NoAnswerError(failure->message(), failure->englishText());
    // `failure` is filled by whichever handler ran; an answered error, such as a 404, arrives here
    // with both flags false.
    throw *failure;
}

QCoro::Task<void> OnlineRepository::write(OnlineEndpoint e, std::optional<QJsonObject> body) const
{
    // Taken before the endpoint is moved into send(); the check after the await still needs them.
    const QString operation = e.operation;
    const QString fixedText = e.failure;
    const QList<int> done = e.done;
    const bool mapAnswer = e.mapAnswer;
    const ApiResponse answer = co_await send(std::move(e), std::move(body));
    readWritten(operation, answer, [&] {
        // With `done` empty a 201 is refused, and readWritten then reports a LostAnswerError
        // unless the body explains the refusal. With 200 and 204 listed, a 204 passes.
        const bool listed = done.isEmpty() ? answer.statusCode == 200 : done.contains(answer.statusCode);
        if (!listed || (mapAnswer && !answer.data.isObject()))
            refuse(answer, fixedText);
        return 0;
    });
}

QCoro::Task<QJsonObject> OnlineRepository::map(OnlineEndpoint e, QString listKey) const
{
    const QString operation = e.operation;
    const ApiResponse answer = co_await send(std::move(e));
    co_return mapped(operation, [&] {
        // The list is looked up before camel() converts the keys, so `listKey` must be in the
        // server's spelling. A null or absent list is refused here, unlike in pageShape.
        if (answer.statusCode != 200 || !answer.data.isObject() || !answer.data.toObject().value(listKey).isArray())
            refuse(answer);
        return camel(answer.data);
    });
}

bool OnlineRepository::refusesInWords(const ApiResponse& answer)
{
    if (!answer.data.isObject())
        return false;
    const QJsonObject body = answer.data.toObject();
    // This matches the JSON flag false alone; the text "false" or a 0 goes on to the checks below.
    if (body.value(QStringLiteral("success")) == QJsonValue(false))
        return true;
    // No record but the server's own words ("Name taken"): a refusal it explained.
    const QJsonValue data = body.value(QStringLiteral("data"));
    const bool noRecord = data.isNull() || data.isUndefined();
    const auto said = [&body](const char* key) {
        const QJsonValue v = body.value(QLatin1String(key));
        return v.isString() && !v.toString().trimmed().isEmpty();
    };
    // {"message": "Name taken"} counts as a refusal, but {"success": true, "message": "Saved"}
    // does not: the server claims success without a record, so the write's outcome stays in doubt.
    return noRecord && body.value(QStringLiteral("success")) != QJsonValue(true) && (said("message") || said("msg"));
}

QJsonArray OnlineRepository::listShape(const ApiResponse& answer)
{
    if (answer.statusCode == 200) {
        if (answer.data.isArray())
            return answer.data.toArray();
        if (answer.data.isObject() && answer.data.toObject().value(QStringLiteral("data")).isArray())
            return answer.data.toObject().value(QStringLiteral("data")).toArray();
    }
    // refuse() never returns, so no value is needed here. A map whose "data" is null ends up here
    // too.
    refuse(answer);
}

QJsonObject OnlineRepository::pageShape(const ApiResponse& answer)
{
    if (answer.statusCode != 200 || !answer.data.isObject())
        refuse(answer);
    // A server leaves "data" out (or null) when nothing matches: an empty
    // page. One that holds anything other than a list is refused.
    QJsonObject body = answer.data.toObject();
    // {"meta": {...}} leaves here as {"data": [], "meta": {...}}, so page() can read the list
    // without a check of its own.
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (data.isNull() || data.isUndefined())
        body.insert(QStringLiteral("data"), QJsonArray());
    else if (!data.isArray())
        refuse(answer);
    return body;
}

QJsonObject OnlineRepository::objectShape(const ApiResponse& answer)
{
    if (answer.statusCode != 200 || !answer.data.isObject())
        refuse(answer);
    return answer.data.toObject();
}

QJsonObject OnlineRepository::recordShape(const ApiResponse& answer, const QString& fixedText)
{
    // Only 200 is done; another 2xx (201 among them) may have stored it all
    // the same, which the write's caller is told (readWritten).
    if (answer.statusCode != 200 || !answer.data.isObject())
        refuse(answer, fixedText);
    // This rules out just a missing record: "data": [] passes and fails later in camel(). The
    // whole body is returned, and the caller takes "data" from it.
    const QJsonValue data = answer.data.toObject().value(QStringLiteral("data"));
    if (data.isNull() || data.isUndefined())
        refuse(answer, fixedText);
    return answer.data.toObject();
}

QJsonObject OnlineRepository::camel(const QJsonValue& element) const
{
    const QJsonValue converted = withCamelKeys(element, keys_);
    if (!converted.isObject())
        throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(converted)));
    return converted.toObject();
}

// The repository keeps a reference to `keys`, not a copy, so the table must outlive it; a
// temporary would dangle.
std::unique_ptr<OnlineRepository> OnlineRepository::create(Ref& ref, const JsonKeyTypes& keys)
{
    return std::make_unique<OnlineRepository>(ref.watch(dioProvider), keys);
}

QString OnlineRepository::logText(const QJsonValue& body, Masking masking)
{
    return masking == Masking::pay ? log_masking::maskedPayJson(body) : log_masking::maskedJson(body);
}
