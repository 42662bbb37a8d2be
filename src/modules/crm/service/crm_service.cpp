/*
 * Sends the lead, follow-up, resource and call-log requests and turns their answers into records,
 * one request at most per call. The three listings run through crmPage, which sends the GET and
 * gives the answer to pageOf for the shape check and the records; the resources and the saving of
 * call logs check their answers themselves. A wrong shape is thrown inside the same try block as
 * the request, so it leaves by the same handlers as a transport failure. There crmFailure logs the
 * cause and words the AppException from the operation's CrmOperation row.
 */
#include "modules/crm/service/crm_service.h"

#include "core/http/api_error.h"
#include "core/logging/logger.h"

#include <QJsonArray>

namespace {

// The fixed wording of one operation. crmFailure puts nothing between prefix and message, so each
// prefix brings its own colon and space. The rows are namespace constants because crmPage keeps a
// reference to its row while a request is under way.
struct CrmOperation {
    const char* name;     // in the log
    const char* prefix;   // before a transport failure's message
    const char* shape;    // the log's text for an answer of the wrong shape
    const char* fixed;    // the caller's text for it
};

const CrmOperation kListLeads{"ListLeads", "Failed to load leads: ", "Invalid paginated lead response format from API.",
                              "An unexpected error occurred while fetching leads."};
const CrmOperation kListFollowUps{"ListFollowUps", "Failed to load follow-ups: ", "Invalid paginated response format from API.",
                                  "An unexpected error occurred while fetching follow-ups."};
const CrmOperation kGetResources{"GetResources", "Failed to load follow-up resources: ",
                                 "Invalid response format for follow-up resources.",
                                 "An unexpected error occurred while fetching follow-up resources."};
const CrmOperation kListCallLogs{"ListCallLogs", "Failed to load call logs: ", "Invalid paginated call log response format from API.",
                                 "An unexpected error occurred while fetching call logs."};
// No shape text here: saveCallLogs reads no page and builds its own text around the status it got.
const CrmOperation kSaveCallLogs{"SaveCallLogs", "Failed to save call logs: ", nullptr,
                                 "An unexpected error occurred while saving call logs."};

// A read or shape failure inside an operation: its cause goes to the log.
class CrmShapeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Call it only inside an operation's try block, where the handler for std::exception turns it into
// the fixed text. As it never returns, the code after a failed check may rely on the shape.
[[noreturn]] void shapeFails(const QString& why)
{
    // toStdString writes UTF-8, and crmFailure reads what() back with fromUtf8; the two must stay
    // a pair or non-English text breaks in the log.
    throw CrmShapeError(why.toStdString());
}

// The failure the caller sees.
AppException crmFailure(const CrmOperation& op, const std::exception& e)
{
    // The handlers catch by reference, so the object keeps its real type and the cast finds an
    // ApiError even when it arrives as a std::exception.
    if (const auto* transport = dynamic_cast<const ApiError*>(&e)) {
        const std::optional<int> status = transport->statusCode();
        logger().error(QStringLiteral("[CrmService] %1 failed: %2 (Status: %3)")
                           .arg(QLatin1String(op.name), transport->message(),
                                status ? QString::number(*status) : QStringLiteral("null")));
        QString message;
        // The server's own words come first, but only as a non-empty string in a JSON object. With
        // {"message": "Name too long"} a lead listing fails with "Failed to load leads: Name too
        // long"; a list, plain text or a numeric message falls through to the failure's own
        // message.
        if (transport->response()) {
            const QJsonValue body = transport->response()->data;
            const QJsonValue m = body.isObject() ? body.toObject().value(QStringLiteral("message")) : QJsonValue();
            if (m.isString() && !m.toString().isEmpty())
                message = m.toString();
        }
        if (message.isEmpty())
            message = transport->message();
        if (message.isEmpty())
            message = QStringLiteral("Unknown error");
        return AppException(QString::fromLatin1(op.prefix) + message);
    }
    // The caller gets the fixed text alone, so the cause can be found only in this log line.
    logger().error(QStringLiteral("[CrmService] %1 error: %2").arg(QLatin1String(op.name), QString::fromUtf8(e.what())));
    return AppException(QString::fromLatin1(op.fixed));
}

// An absent value and an empty one are treated alike: the key is left out, rather than sent with
// nothing after it.
void putText(ApiQuery& q, const char* key, const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        q.append({QString::fromLatin1(key), *value});
}

// A page answer: "data" a list, "links" and "meta" maps; each element read by the record's reader.
template <class T>
OnlinePage<T> pageOf(const ApiResponse& answer, const CrmOperation& op)
{
    const QJsonValue body = answer.data;
    const QJsonObject o = body.toObject();
    // toObject gives an empty object for any other JSON, so taking `o` before the check does no
    // harm. An empty "data" list passes and yields an empty page, while "links" or "meta" sent as
    // [] is refused.
    if (!body.isObject() || !o.value(QStringLiteral("data")).isArray() || !o.value(QStringLiteral("links")).isObject() ||
        !o.value(QStringLiteral("meta")).isObject())
        shapeFails(QString::fromLatin1(op.shape));
    OnlinePage<T> page;
    const QJsonArray data = o.value(QStringLiteral("data")).toArray();
    page.data.reserve(data.size());
    for (const QJsonValue& e : data) {
        // One element that is not an object fails the whole page, so the caller never gets a list
        // with rows silently left out.
        if (!e.isObject())
            shapeFails(QString::fromLatin1(op.shape));
        page.data.append(T::fromJson(e.toObject()));
    }
    page.links = o.value(QStringLiteral("links"));
    page.meta = o.value(QStringLiteral("meta"));
    page.copy = OnlineCopy::of(answer);
    return page;
}

// The path and the query are taken by value because they must live in the coroutine's frame while
// the request runs. `dio`, `op` and `noun` are only referred to, so they have to outlive the task;
// the callers pass namespace constants and string literals for the last two.
template <class T>
QCoro::Task<OnlinePage<T>> crmPage(ApiClient& dio, const CrmOperation& op, QString path, ApiQuery query, const char* noun)
{
    logger().info(QStringLiteral("[CrmService] %1: GET %2").arg(QLatin1String(op.name), path));
    try {
        const ApiResponse answer = co_await dio.get(path, std::move(query));
        // Parsing stays inside the try block so that a std::exception thrown while a record is
        // read also becomes an AppException.
        OnlinePage<T> page = pageOf<T>(answer, op);
        logger().info(QStringLiteral("[CrmService] Successfully parsed %1 %2.").arg(page.data.size()).arg(QLatin1String(noun)));
        co_return page;
    } catch (const std::exception& e) {
        throw crmFailure(op, e);
    }
}

} // namespace

// Page 2 with the name "Ann" gives page=2, per_page=15, name=Ann, order_by=name, direction=asc.
// With an empty name the third entry is missing and the rest stays the same.
ApiQuery CrmService::leadQuery(int page, const std::optional<QString>& name)
{
    ApiQuery q{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("per_page"), QString::number(kPerPage)}};
    putText(q, "name", name);
    q.append({QStringLiteral("order_by"), QStringLiteral("name")});
    q.append({QStringLiteral("direction"), QStringLiteral("asc")});
    return q;
}

ApiQuery CrmService::followUpQuery(int page, std::optional<int> assignedTo, std::optional<qint64> contactId,
                                   const std::optional<QString>& status, std::optional<QDate> startDate,
                                   std::optional<QDate> endDate, const std::optional<QString>& followUpType)
{
    // Server dates are English digits whatever the user's language.
    const auto day = [](const std::optional<QDate>& d) {
        // An invalid QDate counts as no date, so it adds no entry instead of an empty one.
        return d && d->isValid() ? std::optional<QString>(d->toString(QStringLiteral("yyyy-MM-dd"))) : std::nullopt;
    };
    ApiQuery q{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("per_page"), QString::number(kPerPage)}};
    // Only a missing id is dropped; an id of 0 becomes the text "0" and is sent.
    putText(q, "contact_id", contactId ? std::optional<QString>(QString::number(*contactId)) : std::nullopt);
    putText(q, "assigned_to", assignedTo ? std::optional<QString>(QString::number(*assignedTo)) : std::nullopt);
    putText(q, "status", status);
    putText(q, "start_date", day(startDate));
    putText(q, "end_date", day(endDate));
    putText(q, "follow_up_type", followUpType);
    q.append({QStringLiteral("order_by"), QStringLiteral("start_datetime")});
    q.append({QStringLiteral("direction"), QStringLiteral("desc")});
    return q;
}

// The optional text is taken by value, here and in listFollowUps, since a coroutine can still be
// running after the caller's argument is gone.
QCoro::Task<OnlinePage<Lead>> CrmService::listLeads(int page, std::optional<QString> name) const
{
    ApiQuery query = leadQuery(page, name);
    co_return co_await crmPage<Lead>(dio(), kListLeads, QStringLiteral("/crm/leads"), std::move(query), "leads");
}

QCoro::Task<OnlinePage<Visit>> CrmService::listFollowUps(int page, std::optional<int> assignedTo,
                                                        std::optional<qint64> contactId, std::optional<QString> status,
                                                        std::optional<QDate> startDate, std::optional<QDate> endDate,
                                                        std::optional<QString> followUpType) const
{
    ApiQuery query = followUpQuery(page, assignedTo, contactId, status, startDate, endDate, followUpType);
    co_return co_await crmPage<Visit>(dio(), kListFollowUps, QStringLiteral("/crm/follow-ups"), std::move(query),
                                      "follow-ups");
}

QCoro::Task<FollowUpResources> CrmService::getFollowUpResources() const
{
    logger().info(QStringLiteral("[CrmService] GetResources: GET /crm/follow-up-resources"));
    try {
        const ApiResponse answer = co_await dio().get(QStringLiteral("/crm/follow-up-resources"));
        // For a body that is not an object this gives an undefined value, which the next check
        // refuses together with a "data" that is no map.
        const QJsonValue data = answer.data.toObject().value(QStringLiteral("data"));
        if (!answer.data.isObject() || !data.isObject())
            shapeFails(QString::fromLatin1(kGetResources.shape));
        // The raw body goes along with the parsed map because QJsonObject sorts its keys: the
        // server's order can be read only from the bytes.
        co_return FollowUpResources::fromAnswer(data.toObject(), answer.body);
    } catch (const std::exception& e) {
        throw crmFailure(kGetResources, e);
    }
}

QCoro::Task<void> CrmService::saveCallLogs(QList<QJsonObject> logs) const
{
    // An empty list ends as a normal success without a request, so the caller cannot tell it from
    // a stored one.
    if (logs.isEmpty()) {
        logger().info(QStringLiteral("[CrmService] SaveCallLogs: no call logs to save."));
        co_return;
    }
    logger().info(QStringLiteral("[CrmService] SaveCallLogs: POST /crm/call-logs with %1 entries").arg(logs.size()));
    QJsonArray entries;
    for (const QJsonObject& log : logs)
        entries.append(log);
    try {
        ApiBody body = ApiBody::json(QJsonObject{{QStringLiteral("call_logs"), entries}});
        const ApiResponse answer = co_await dio().post(QStringLiteral("/crm/call-logs"), std::move(body));
        // 204 (stored, nothing to say) is as good as 200 or 201.
        if (answer.statusCode != 200 && answer.statusCode != 201 && answer.statusCode != 204)
            shapeFails(QStringLiteral("Failed to save call logs (Status: %1)").arg(answer.statusCode));
        // Reached with 200, 201 or 204 only. Another success status, such as 202, throws above and
        // ends in the fixed text of the last handler.
        logger().info(QStringLiteral("[CrmService] Call logs saved (Status: %1).").arg(answer.statusCode));
    } catch (const ApiError& e) {
        // This handler has to stand before the one for std::exception, since handlers are tried in
        // order and that one would take an ApiError too. crmFailure runs first so that the cause
        // is logged in both cases below.
        const AppException failure = crmFailure(kSaveCallLogs, e);
        // Both exceptions carry the same message; the type alone tells the caller that the entries
        // may already be stored, which matters before sending them again.
        if (OnlineService::answerLost(e))
            throw LostAnswerError(failure.message());
        throw failure;
    } catch (const std::exception& e) {
        throw crmFailure(kSaveCallLogs, e);
    }
}

// Not a coroutine itself: it builds the query and returns crmPage's task. The contact is required,
// so its id is always sent, and no order is asked for, which leaves the order to the server.
QCoro::Task<OnlinePage<CallLog>> CrmService::listCallLogs(int page, qint64 contactId) const
{
    ApiQuery q{{QStringLiteral("page"), QString::number(page)},
               {QStringLiteral("per_page"), QString::number(kPerPage)},
               {QStringLiteral("contact_id"), QString::number(contactId)}};
    return crmPage<CallLog>(dio(), kListCallLogs, QStringLiteral("/crm/call-logs"), std::move(q), "call logs");
}
