/*
 * Turns calls of the sales workflow into HTTP requests and their answers into JSON objects. Each
 * endpoint method builds a path and a query or body and passes through get() or post(), where
 * failures are sorted: rethrowMapped() keeps transient transport errors as ApiError and turns the
 * rest into an AppException with the text from messageOf(). The two differ in what they accept:
 * get() insists on a JSON object, while post() takes other bodies as success but refuses an object
 * that reports failure itself. The methods here keep no state between calls.
 */
#include "features/sells_workflow/service/sales_workflow_service.h"

#include "core/http/api_client.h"
#include "core/json/json_readers.h"
#include "core/sync/sync_errors.h"
#include "generated/failure_text.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Written without line breaks or indentation, since the result travels as a text value inside
// another body.
QString compact(const QJsonArray& a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

// Transient failures pass as they are; every other transport failure becomes its message.
[[noreturn]] void rethrowMapped(const ApiError& e)
{
    // Still an ApiError when it leaves, so a caller can run the same transient test on it; after
    // the mapping below just the text remains.
    if (isTransientSyncError(e))
        throw e;
    throw AppException(SalesWorkflowService::messageOf(e));
}

} // namespace

// The first source that yields a text wins. A 404 with a server message shows that message, a 404
// without one tells that the feature is not on the server, and a 500 without one falls through to
// the error's own message.
QString SalesWorkflowService::messageOf(const ApiError& e)
{
    if (e.response()) {
        if (const auto text = apiErrorMessage(e.response()->data))
            return *text;
        // The screens show this text: in the language in force.
        if (e.response()->statusCode == 403)
            return S::of(nullptr).pos_failure_permissionDenied();
        if (e.response()->statusCode == 404)
            return S::of(nullptr).pos_failure_featureNotOnServer();
    }
    // A message of blanks counts as none, so the screen does not show an empty error.
    if (!e.message().trimmed().isEmpty())
        return e.message();
    return S::of(nullptr).pos_failure_networkError();
}

QString SalesWorkflowService::linesText(const QMap<qint64, double>& scanned)
{
    QJsonArray lines;
    for (auto it = scanned.begin(); it != scanned.end(); ++it)
        lines.append(QJsonObject{{QStringLiteral("transaction_sell_lines_id"), it.key()},
                                 {QStringLiteral("quantity_scanned"), it.value()}});
    return compact(lines);
}

// Null and undefined values are left out, so a filter that is not set does not reach the server as
// text. Other values stay, among them 0, false and an empty text.
ApiQuery SalesWorkflowService::queryOf(const QJsonObject& query)
{
    ApiQuery out;
    for (auto it = query.begin(); it != query.end(); ++it) {
        if (it.value().isNull() || it.value().isUndefined())
            continue;
        out.append({it.key(), jsonValueText(it.value())});
    }
    return out;
}

// Path and query are taken by value because the coroutine's frame must own them while the request
// is under way; a caller's temporaries may be gone by then.
QCoro::Task<QJsonObject> SalesWorkflowService::get(QString path, ApiQuery query)
{
    // Declared outside the try block so that it can be read after it. rethrowMapped() does not
    // return, so the code below runs just for a request that succeeded.
    ApiResponse response;
    try {
        response = co_await dio().get(path, query);
    } catch (const ApiError& e) {
        rethrowMapped(e);
    }
    // An array or an empty body is a failure here, so callers can read fields without testing the
    // type first.
    if (!response.data.isObject())
        throw l10n::failure([&](const S& s) { return s.sells_failure_answerNotObject(path); });
    co_return response.data.toObject();
}

// A request can get through and still be refused in the body: {"success": 0, "msg": "Already
// packed"} ends as an AppException with "Already packed".
QCoro::Task<QJsonObject> SalesWorkflowService::post(QString path, ApiBody body)
{
    ApiResponse response;
    try {
        response = co_await dio().post(path, body);
    } catch (const ApiError& e) {
        rethrowMapped(e);
    }
    // Some other body, such as an empty one, counts as done and is replaced by {"success": true},
    // so callers still receive an object.
    QJsonObject answer = response.data.isObject() ? response.data.toObject() : QJsonObject{{QStringLiteral("success"), true}};
    const QJsonValue success = answer.value(QStringLiteral("success"));
    // False and the number 0 both mean refusal. An object without "success" passes, since an
    // undefined value equals neither.
    if (success == QJsonValue(false) || (success.isDouble() && success.toDouble() == 0.0)) {
        // "msg" goes before "message"; a null in the first lets the second speak, and with neither
        // a general text is thrown.
        for (const char* key : {"msg", "message"}) {
            const QJsonValue m = answer.value(QLatin1String(key));
            if (!m.isUndefined() && !m.isNull())
                throw AppException(jsonValueText(m));
        }
        throw l10n::failure([](const S& s) { return s.sells_failure_requestFailed(); });
    }
    co_return answer;
}

QCoro::Task<QJsonObject> SalesWorkflowService::getSellsList(QJsonObject query)
{
    co_return co_await get(QStringLiteral("/sells-list"), queryOf(query));
}

QCoro::Task<QJsonObject> SalesWorkflowService::getListOptions()
{
    co_return co_await get(QStringLiteral("/sells-list/options"));
}

// `since` and `with_ids` are left out when not wanted, not sent empty or as 0. The page size is
// fixed, so a caller varies just the page number.
QCoro::Task<QJsonObject> SalesWorkflowService::getOfflinePack(QString list, int page, std::optional<QString> since, bool withIds)
{
    ApiQuery q{{QStringLiteral("list"), list},
               {QStringLiteral("page"), QString::number(page)},
               {QStringLiteral("per_page"), QString::number(kOfflinePageSize)}};
    if (since)
        q.append({QStringLiteral("since"), *since});
    if (withIds)
        q.append({QStringLiteral("with_ids"), QStringLiteral("1")});
    co_return co_await get(QStringLiteral("/sells-offline"), q);
}

// A missing "data", or one that is not an array, gives an empty list, not a failure. An element
// that is not an object becomes an empty object, so the list keeps the server's count.
QCoro::Task<QList<QJsonObject>> SalesWorkflowService::getRiders()
{
    const QJsonObject answer = co_await get(QStringLiteral("/riders"));
    QList<QJsonObject> riders;
    for (const QJsonValue& v : answer.value(QStringLiteral("data")).toArray())
        riders.append(v.toObject());
    co_return riders;
}

QCoro::Task<QJsonObject> SalesWorkflowService::getCustomerOverdue(qint64 customerId)
{
    co_return co_await get(QStringLiteral("/customers/%1/overdue").arg(customerId));
}

QCoro::Task<QJsonObject> SalesWorkflowService::getContactsList(QJsonObject query)
{
    co_return co_await get(QStringLiteral("/contacts-list"), queryOf(query));
}

QCoro::Task<QJsonObject> SalesWorkflowService::getPurchasesList(QJsonObject query)
{
    co_return co_await get(QStringLiteral("/purchases-list"), queryOf(query));
}

// The span of 30 days is fixed here, and no page size is sent, unlike in getOfflinePack().
QCoro::Task<QJsonObject> SalesWorkflowService::getPurchasesOffline(QString list, int page, std::optional<QString> since)
{
    ApiQuery q{{QStringLiteral("list"), list}, {QStringLiteral("days"), QStringLiteral("30")}, {QStringLiteral("page"), QString::number(page)}};
    if (since)
        q.append({QStringLiteral("since"), *since});
    co_return co_await get(QStringLiteral("/purchases-offline"), q);
}

QCoro::Task<QJsonObject> SalesWorkflowService::purchaseAction(qint64 purchaseId, QString action, std::optional<QJsonObject> body)
{
    // Without a body an empty JSON object is posted, so the request is JSON in either case.
    const ApiBody json = ApiBody::json(body.value_or(QJsonObject()));
    co_return co_await post(QStringLiteral("/purchases-workflow/%1/%2").arg(purchaseId).arg(action), json);
}

QCoro::Task<QJsonObject> SalesWorkflowService::getWebForm()
{
    co_return co_await get(QStringLiteral("/web-form/business-settings"));
}

// All files are read into memory before the request starts, so one that cannot be opened stops the
// call with nothing sent. The form's values travel as one text part, "fields", holding a JSON
// array.
QCoro::Task<QJsonObject> SalesWorkflowService::saveWebForm(QString formKey, QJsonArray fields,
                                                           QList<std::pair<QString, QString>> files)
{
    QList<ApiFilePart> parts;
    for (const auto& [field, path] : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw l10n::failure([&](const S& s) { return s.sells_failure_fileUnreadable(path); });
        // The server receives the bare file name; the local folder stays out of the request.
        parts.append(ApiFilePart{field, QFileInfo(path).fileName(), file.readAll()});
    }
    ApiBody body = ApiBody::multipart({{QStringLiteral("fields"), compact(fields)}}, parts);
    co_return co_await post(QStringLiteral("/web-form/%1").arg(formKey), body);
}

QCoro::Task<QJsonObject> SalesWorkflowService::getRegisterDetailsHtml(qint64 registerId)
{
    co_return co_await get(QStringLiteral("/register-details/%1").arg(registerId));
}

// The options go out just when they are set; with none of them the query is empty. The two flags
// are independent and can be sent together.
QCoro::Task<QJsonObject> SalesWorkflowService::getPrintHtml(qint64 saleId, bool deliveryNote,
                                                            std::optional<qint64> invoiceLayoutId, bool packingSlip)
{
    ApiQuery q;
    if (invoiceLayoutId)
        q.append({QStringLiteral("invoice_layout_id"), QString::number(*invoiceLayoutId)});
    if (packingSlip)
        q.append({QStringLiteral("package_slip"), QStringLiteral("1")});
    if (deliveryNote)
        q.append({QStringLiteral("delivery_note"), QStringLiteral("1")});
    co_return co_await get(QStringLiteral("/sells-workflow/%1/print").arg(saleId), q);
}

QCoro::Task<QJsonObject> SalesWorkflowService::logPrint(qint64 saleId, QString documentType)
{
    QJsonObject fields;
    fields.insert(QStringLiteral("document_type"), documentType);
    const ApiBody body = ApiBody::json(fields);
    co_return co_await post(QStringLiteral("/sells-workflow/%1/log-print").arg(saleId), body);
}

QCoro::Task<QJsonObject> SalesWorkflowService::updateShipping(qint64 saleId, QJsonObject fields)
{
    co_return co_await post(QStringLiteral("/sells-workflow/%1/shipping").arg(saleId), ApiBody::json(fields));
}

QCoro::Task<QJsonObject> SalesWorkflowService::copyQuotation(qint64 saleId)
{
    co_return co_await post(QStringLiteral("/sells-workflow/%1/copy-quotation").arg(saleId), ApiBody::json(QJsonObject()));
}

QCoro::Task<QJsonObject> SalesWorkflowService::convertToProforma(qint64 saleId)
{
    co_return co_await post(QStringLiteral("/sells-workflow/%1/convert-to-proforma").arg(saleId), ApiBody::json(QJsonObject()));
}

QCoro::Task<QJsonObject> SalesWorkflowService::offlineAction(qint64 saleId, QString action, QJsonObject payload)
{
    // insert() replaces a key that exists, so an "action" inside the payload cannot override the
    // one asked for. The payload is a copy; the caller's object stays as it was.
    payload.insert(QStringLiteral("action"), action);
    co_return co_await post(QStringLiteral("/sells-workflow/%1/offline-action").arg(saleId), ApiBody::json(payload));
}

// Each text is put in an array of one, serialized, and stripped of the two brackets, which leaves
// a correctly escaped JSON string: the note a"b becomes ["a\"b"] and then "a\"b". "product_lines"
// is therefore a string that contains JSON, not a nested array. A missing note is sent as an empty
// string.
QCoro::Task<QJsonObject> SalesWorkflowService::submitToQueue(qint64 saleId, QMap<qint64, double> scanned,
                                                             std::optional<QString> note, QString priority)
{
    // Keys in this order; QJsonObject would sort them, so the body is written by hand.
    const QByteArray body = "{\"product_lines\":" + QJsonDocument(QJsonArray{linesText(scanned)}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
                            + ",\"priority\":" + QJsonDocument(QJsonArray{priority}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
                            + ",\"queue_note\":" + QJsonDocument(QJsonArray{note.value_or(QString())}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
                            + "}";
    // Sent as raw bytes with the content type given by hand, because passing through a QJsonObject
    // would lose the key order.
    co_return co_await post(QStringLiteral("/retrieve-order/%1/queue").arg(saleId),
                            ApiBody::raw(body, QByteArrayLiteral("application/json")));
}
