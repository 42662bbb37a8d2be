/*
 * Sends the sale requests to the server and turns the answers into models, JSON objects or
 * failures that carry a message. In several calls an answer with the wrong status is thrown inside
 * the try block as an ApiError, so it meets the same handler as a transport failure and keeps its
 * response. Problems with the shape of an answer go to the general handler instead. createSell and
 * findSellByReference belong together: when the answer to a creation is lost, the sync handler
 * looks the sale up by its reference before it posts again.
 */
#include "features/sell/service/sell_service.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/http/api_client.h"
#include "core/json/json_readers.h"
#include "core/http/log_masking.h"
#include "features/sell/service/sell_creation_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include "generated/l10n/s.h"

namespace {

const QString kTransportLabel = QStringLiteral("Transport: ");

// QJsonDocument takes only an object or an array, so single values go through jsonValueText
// instead.
QString compact(const QJsonValue& v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return jsonValueText(v);
}

// A failure without a response got no answer from the server; the log then shows "null" in place
// of a status.
QString statusOf(const ApiError& e) { return e.response() ? QString::number(e.response()->statusCode) : QStringLiteral("null"); }
QString bodyOf(const ApiError& e)
{
    return e.response() ? log_masking::maskedText(e.response()->body) : QStringLiteral("null");
}

// A failure raised with a message reads "Exception: " and the message inside another message.
QString textOf(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

// The transport failure with another message: its kind and answer stay, so
// the sync engine still tells a lost connection from a refusal.
ApiError withMessage(const ApiError& e, const QString& message)
{
    return ApiError(e.kind(), e.request(), e.response(), message);
}

// Gives the "message" of the answer only when the body is an object and the value is neither
// missing nor null, so that firstOf can go on to its next choice.
std::optional<QString> bodyMessage(const ApiError& e)
{
    if (!e.response() || !e.response()->data.isObject())
        return std::nullopt;
    const QJsonValue m = e.response()->data.toObject().value(QStringLiteral("message"));
    if (m.isUndefined() || m.isNull())
        return std::nullopt;
    return jsonValueText(m);
}

// The first text wins whenever it is present, even if empty; the second must not be empty. With no
// body message and the transport text "timed out" the result is "timed out"; with neither it is
// the fallback.
QString firstOf(const std::optional<QString>& a, const QString& b, const QString& fallback)
{
    if (a)
        return *a;
    return b.isEmpty() ? fallback : b;
}

// Wraps an answer that did arrive but has the wrong status. The response goes along, so the
// handler that catches it can still read the status and the server's message.
ApiError statusFailure(const ApiResponse& response, const QString& message)
{
    return ApiError(ApiError::Kind::Unknown, response.request, response, message);
}

} // namespace

// The masking comes before the object is turned into text, while the fields can still be told
// apart by key.
QString maskedSaleText(const QJsonObject& object) { return compact(log_masking::mask(object)); }

QCoro::Task<QJsonObject> SellService::getSells(SellListQuery q)
{
    logger().info(QStringLiteral("[SellService] Fetching Sells List - Page: %1, PerPage: %2, Loc: %3")
                      .arg(q.page)
                      .arg(q.perPage)
                      .arg(q.locationId ? QString::number(*q.locationId) : QStringLiteral("null")));
    // Page and page size go out with each request, a filter only when it is set. A query for page
    // 2 with location 7 sends page=2, per_page=25 and location_id=7.
    ApiQuery params{{QStringLiteral("page"), QString::number(q.page)}, {QStringLiteral("per_page"), QString::number(q.perPage)}};
    if (q.locationId)
        params.append({QStringLiteral("location_id"), QString::number(*q.locationId)});
    if (q.contactId)
        params.append({QStringLiteral("contact_id"), *q.contactId});
    if (q.paymentStatus)
        params.append({QStringLiteral("payment_status"), *q.paymentStatus});
    if (q.startDate)
        params.append({QStringLiteral("start_date"), *q.startDate});
    if (q.endDate)
        params.append({QStringLiteral("end_date"), *q.endDate});
    // An empty search text is left out here, whereas the other optional texts go out as they are,
    // even empty.
    if (q.searchTerm && !q.searchTerm->isEmpty())
        params.append({QStringLiteral("search"), *q.searchTerm});
    if (q.status)
        params.append({QStringLiteral("status"), *q.status});
    const QString path = QStringLiteral("/new_sell");
    QStringList shown;
    for (const auto& [k, v] : params)
        shown << k + QStringLiteral(": ") + v;
    logger().info(QStringLiteral("[SellService] Calling endpoint: ") + path + QStringLiteral(" with params: {")
                  + shown.join(QStringLiteral(", ")) + QLatin1Char('}'));
    try {
        const ApiResponse r = co_await dio().get(path, params);
        logger().info(QStringLiteral("[SellService] Get Sells List Response Status: %1").arg(r.statusCode));
        // toObject() gives an empty object for any other JSON type, so the lookups in the test
        // below need no check of their own.
        const QJsonObject body = r.data.toObject();
        // The whole body is returned rather than the list alone, because the caller needs "meta"
        // for the paging; an answer without it is therefore refused even when it lists sales.
        if (r.statusCode == 200 && r.data.isObject() && body.value(QStringLiteral("data")).isArray()
            && body.value(QStringLiteral("meta")).isObject())
            co_return body;
        logger().warning(QStringLiteral("Invalid sells list format received or non-200 status. Status: %1, Data: %2")
                             .arg(r.statusCode)
                             .arg(log_masking::maskedText(r.body)));
        // This is no ApiError, so the general handler below catches it and puts its text into the
        // message for an unexpected failure.
        throw l10n::failure([](const S& s) { return s.sells_failure_listFormat(); });
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[SellService] Get Sells List Error ") + kTransportLabel + statusOf(e)
                       + QStringLiteral(" - ") + bodyOf(e));
        // The server's own message comes first, then the transport's text, then the fixed one. A
        // body of {"message":"No access"} gives "Failed to load sells: No access".
        throw withMessage(e, QStringLiteral("Failed to load sells: ")
                                 + firstOf(bodyMessage(e), e.message(), QStringLiteral("Failed to load sells")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[SellService] Get Sells List Error General: ") + textOf(e));
        throw l10n::failure([&](const S& s) { return s.sells_failure_listUnexpected(textOf(e)); });
    }
}

// The server answers a request for one sale with a list under "data", and its first entry is the
// sale. Three kinds of failure leave here: refusals and lost calls as an ApiError with its kind
// and response, data problems with a processing message, and the rest as an unexpected failure.
QCoro::Task<SellDetailsModel> SellService::getSellDetails(qint64 id)
{
    const QString path = QStringLiteral("/sell/") + QString::number(id);
    logger().info(QStringLiteral("[SellService] Fetching Sell Details for ID: %1 from endpoint: %2").arg(id).arg(path));
    try {
        const ApiResponse r = co_await dio().get(path);
        logger().info(QStringLiteral("[SellService] Get Sell Details Response Status: %1").arg(r.statusCode));
        // An empty body counts as a failure even with status 200. Thrown as an ApiError it reaches
        // the first handler below, which gives a 404 its own message.
        if (r.statusCode != 200 || r.body.isEmpty())
            throw statusFailure(r, QStringLiteral("Failed to fetch sell details (Status: %1)").arg(r.statusCode));
        if (!r.data.isObject())
            throw DataTypeError(QStringLiteral("The answer is not an object."));
        const QJsonValue data = r.data.toObject().value(QStringLiteral("data"));
        // A missing "data" key is an undefined value and fails this test too; the log names it
        // "null".
        if (!data.isArray()) {
            logger().info(QStringLiteral("[SellService] Get Sell Details Error: Unexpected format inside 'data' key. "
                                         "Expected List, got: ")
                          + (data.isUndefined() ? QStringLiteral("null") : jsonTypeName(data)));
            throw l10n::failure([](const S& s) { return s.sells_failure_detailsFormat(); });
        }
        const QJsonArray list = data.toArray();
        // An entry that is not an object is treated like an empty list, as neither holds a sale to
        // read.
        if (list.isEmpty() || !list.first().isObject()) {
            logger().info(QStringLiteral("[SellService] Get Sell Details Error: 'data' key contains an empty list for ID %1.").arg(id));
            throw l10n::failure([&](const S& s) { return s.sells_failure_notFoundEmpty(QString::number(id)); });
        }
        // The inner block gives a sale that cannot be parsed its own message, apart from an answer
        // of the wrong shape. Its failure still passes through the outer general handler.
        try {
            co_return SellDetailsModel::fromJson(list.first().toObject());
        } catch (const std::exception& e) {
            logger().info(QStringLiteral("Error parsing SellDetailsModel from list element: ") + textOf(e));
            throw l10n::failure([](const S& s) { return s.sells_failure_parseDetails(); });
        }
    } catch (const ApiError& e) {
        logger().info(QStringLiteral("[SellService] Get Sell Details Error ") + kTransportLabel + statusOf(e)
                      + QStringLiteral(" - ") + bodyOf(e));
        if (e.statusCode() == 404)
            throw withMessage(e, QStringLiteral("Sell with ID %1 not found.").arg(id));
        throw withMessage(e, QStringLiteral("Failed to load sell details: ")
                                 + firstOf(bodyMessage(e), e.message(), QStringLiteral("Network error")));
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[SellService] Get Sell Details Error General: ") + textOf(e));
        // Data errors are tested first, so a wrong type in the answer ends in the processing
        // message and not in the general one.
        if (isDataError(e)) {
            logger().info(QStringLiteral("Error processing/parsing sell details data: ") + textOf(e));
            throw l10n::failure([](const S& s) { return s.sells_failure_processingDetails(); });
        }
        // The "not found" failure raised above is recognised by its English text, which does not
        // change with the display language. It is passed on with both texts instead of being
        // wrapped as unexpected. The words searched for here must stay in step with that English
        // text, or the failure falls through to the last throw.
        if (const auto* app = dynamic_cast<const AppException*>(&e); app && app->englishText().contains(QStringLiteral("Sell with ID")))
            throw AppException(app->message(), app->englishText());
        throw l10n::failure([&](const S& s) { return s.sells_failure_detailsUnexpected(textOf(e)); });
    }
}

QCoro::Task<SellDetailsModel> SellService::addPayment(qint64 id, QJsonObject payment)
{
    const QString path = QStringLiteral("/sell/%1/add-payment").arg(id);
    logger().info(QStringLiteral("[SellService] Adding payment for Sell ID: %1 via POST %2").arg(id).arg(path));
    try {
        const ApiBody body = ApiBody::json(payment);
        const ApiResponse r = co_await dio().post(path, body);
        logger().info(QStringLiteral("[SellService] Add Payment Response Status: %1").arg(r.statusCode));
        const QJsonValue data = r.data.toObject().value(QStringLiteral("data"));
        // Only status 200 with an object under "data" is a success. That object is the sale after
        // the payment, so the caller gets its new state without a second request.
        if (r.statusCode != 200 || !data.isObject())
            throw statusFailure(r, QStringLiteral("Failed to add payment (Status: %1)").arg(r.statusCode));
        co_return SellDetailsModel::fromJson(data.toObject());
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[SellService] Add Payment Error ") + kTransportLabel + statusOf(e)
                       + QStringLiteral(" - ") + bodyOf(e));
        throw withMessage(e, parseDioError(e, QStringLiteral("Failed to add payment")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[SellService] Add Payment Error General: ") + textOf(e));
        // Parsing failures leave unchanged here, without the extra message that the other calls
        // put around them.
        throw;
    }
}

QCoro::Task<void> SellService::deleteSell(qint64 id)
{
    const QString path = QStringLiteral("/sell/") + QString::number(id);
    logger().info(QStringLiteral("[SellService] Deleting Sell ID: %1 via DELETE %2").arg(id).arg(path));
    try {
        const ApiResponse r = co_await dio().del(path);
        logger().info(QStringLiteral("[SellService] Delete Sell Response Status: %1").arg(r.statusCode));
        // 204 is accepted beside 200 because a deletion may be answered without a body; the body
        // is not looked at in either case.
        if (r.statusCode != 200 && r.statusCode != 204)
            throw statusFailure(r, QStringLiteral("Unexpected status code during sell deletion."));
        logger().info(QStringLiteral("[SellService] Successfully deleted sell ID: %1 from server.").arg(id));
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[SellService] Delete Sell Error ") + kTransportLabel + statusOf(e)
                       + QStringLiteral(" - ") + bodyOf(e));
        // The message changes but the 404 stays on the failure, so a caller can still tell a sale
        // the server no longer has from a refused deletion.
        if (e.statusCode() == 404)
            throw withMessage(e, QStringLiteral("Sell with ID %1 not found on server for deletion.").arg(id));
        throw withMessage(e, parseDioError(e, QStringLiteral("Failed to delete sell")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[SellService] Delete Sell Error General: ") + textOf(e));
        throw l10n::failure([&](const S& s) { return s.sells_failure_deleteUnexpected(textOf(e)); });
    }
}

// Looks inside "data" first, since the outer map may be only a wrapper. {"data":{"id":5}},
// {"data":[{"id":5}]}, [{"id":5}] and {"id":5} all give {"id":5}.
QJsonObject SellService::unwrapCreated(const QJsonValue& data)
{
    if (data.isObject()) {
        const QJsonObject o = data.toObject();
        const QJsonValue inner = o.value(QStringLiteral("data"));
        if (inner.isObject())
            return inner.toObject();
        // An empty list under "data" skips this block, and the outer map is returned as it stands;
        // callers must therefore check for an id themselves.
        if (inner.isArray() && !inner.toArray().isEmpty()) {
            if (!inner.toArray().first().isObject())
                throw DataTypeError(QStringLiteral("'data' holds no sale"));
            return inner.toArray().first().toObject();
        }
        return o;
    }
    if (data.isArray() && !data.toArray().isEmpty() && data.toArray().first().isObject())
        return data.toArray().first().toObject();
    // Reached for a single value, an empty list or a list whose first entry is no object. The sale
    // may well be booked, so this does not throw: the substitute map has no "id", which makes the
    // sync handler look the sale up by its reference.
    logger().warning(QStringLiteral("Sell created successfully, but response format is unexpected: ") + jsonTypeName(data));
    return QJsonObject{{QStringLiteral("success"), true},
                       {QStringLiteral("message"), QStringLiteral("Sale created, but response format was unexpected.")},
                       {QStringLiteral("data"), data}};
}

// Posts one sale and reports a failure in one type only. A success status is not enough: the body
// is searched for an embedded error before the sale is unwrapped.
QCoro::Task<QJsonObject> SellService::createSell(QJsonObject payload)
{
    try {
        // The endpoint takes a list of sales, so the single payload is sent as a list of one.
        const ApiBody body = ApiBody::json(QJsonObject{{QStringLiteral("sells"), QJsonArray{payload}}});
        const QString path = QStringLiteral("/sell");
        const ApiResponse r = co_await dio().post(path, body);
        logger().info(QStringLiteral("Raw Sell creation response status: %1").arg(r.statusCode));
        if ((r.statusCode != 200 && r.statusCode != 201) || r.body.isEmpty() || r.data.isNull())
            throw statusFailure(r, QStringLiteral("Failed to create sell (Status: %1, Data: %2)")
                                       .arg(r.statusCode)
                                       .arg(log_masking::maskedText(r.body)));
        const QJsonValue& data = r.data;
        QJsonObject head;
        // Picks the object that may carry the embedded error: the first entry of a list or the map
        // itself. For anything else it stays empty, and the lookup of "original" finds nothing.
        if (data.isArray() && !data.toArray().isEmpty() && data.toArray().first().isObject())
            head = data.toArray().first().toObject();
        else if (data.isObject())
            head = data.toObject();
        const QJsonValue original = head.value(QStringLiteral("original"));
        // The server can answer 200 and still refuse the sale, for instance with
        // [{"original":{"error":{"message":"Out of stock"}}}], which is thrown here as "Out of
        // stock".
        if (original.isObject() && original.toObject().contains(QStringLiteral("error"))) {
            const QJsonValue error = original.toObject().value(QStringLiteral("error"));
            if (!error.isObject())
                throw DataTypeError(QStringLiteral("'original.error' is not a map"));
            if (error.toObject().contains(QStringLiteral("message"))) {
                const QString message = jsonValueText(error.toObject().value(QStringLiteral("message")));
                logger().error(QStringLiteral("Server returned success status but with error message: ") + message);
                throw SellCreationException(message, std::nullopt, std::nullopt);
            }
        }
        co_return unwrapCreated(data);
    } catch (const SellCreationException&) {
        // SellCreationException is itself an ApiError, so this handler must stand before the next
        // one; otherwise the refusal found above would be wrapped a second time.
        throw;
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("Create Sell Error: Status %1, Data: %2").arg(statusOf(e), bodyOf(e)));
        QString message;
        // The message is looked for in "error.message" first and then in "message". When "error"
        // is an object without a message the fixed text is used, and the outer "message" is not
        // tried.
        if (e.response() && e.response()->data.isObject()) {
            const QJsonObject b = e.response()->data.toObject();
            if (b.value(QStringLiteral("error")).isObject()) {
                const QJsonValue m = b.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
                message = m.isUndefined() || m.isNull() ? QStringLiteral("Unknown error during sell creation") : jsonValueText(m);
            } else {
                const QJsonValue m = b.value(QStringLiteral("message"));
                message = m.isUndefined() || m.isNull() ? compact(b) : jsonValueText(m);
            }
        } else {
            message = e.message().isEmpty() ? QStringLiteral("Unknown error during sell creation") : e.message();
        }
        // The caught failure goes along as the cause, which hands its kind, request and response
        // to the new exception; the retry decision rests on them.
        throw SellCreationException(message, e.statusCode(), e);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Create Sell Error General Catch: ") + textOf(e));
        // Without a status or a cause the exception becomes a BadResponse with no answer attached,
        // so a parsing fault is not reported as a lost connection.
        throw SellCreationException(
            QStringLiteral("An unexpected error occurred processing the sell creation: ") + textOf(e), std::nullopt,
            std::nullopt);
    }
}

QCoro::Task<SellDetailsModel> SellService::updateSell(qint64 serverId, QJsonObject payload)
{
    const QString path = QStringLiteral("/sell/") + QString::number(serverId);
    logger().info(QStringLiteral("[PosService] Updating Sell ID: %1 via PUT %2").arg(serverId).arg(path));
    try {
        const ApiBody body = ApiBody::json(payload);
        const ApiResponse r = co_await dio().put(path, body);
        logger().info(QStringLiteral("[PosService] Update Sell Response Status: %1").arg(r.statusCode));
        if ((r.statusCode != 200 && r.statusCode != 201) || r.body.isEmpty() || r.data.isNull())
            throw statusFailure(r, QStringLiteral("Failed to update sell (Status: %1, Data: %2)")
                                       .arg(r.statusCode)
                                       .arg(log_masking::maskedText(r.body)));
        // The inner block separates "the server took the edit but its answer cannot be read" from
        // a refused edit. Its failure goes on to the general handler below, which adds its text to
        // the unexpected update message.
        try {
            const QJsonObject o = r.data.toObject();
            if (!r.data.isObject())
                throw DataTypeError(QStringLiteral("The answer is not an object."));
            // The sale may come wrapped or bare: {"data":{"id":5}} and {"id":5} are read as the
            // same sale.
            co_return SellDetailsModel::fromJson(o.contains(QStringLiteral("data")) ? o.value(QStringLiteral("data")).toObject() : o);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[PosService] Update Sell parse error: ") + textOf(e));
            logger().info(QStringLiteral("Raw response data that failed parsing: ") + log_masking::maskedText(r.body));
            throw l10n::failure([](const S& s) { return s.sells_failure_parseAfterUpdate(); });
        }
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[PosService] Update Sell Error: Status %1, Data: %2").arg(statusOf(e), bodyOf(e)));
        // The bare throw passes on the very same failure, so the sync engine sees a lost
        // connection as the transport reported it.
        if (e.isTransient())
            throw;
        // The server's reason, on the failure itself: a fault of the server
        // leaves the queued edit for a later pass.
        throw withMessage(e, parseDioError(e, S::of(nullptr).sell_failure_update()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PosService] Update Sell Error General: ") + textOf(e));
        throw l10n::failure([&](const S& s) { return s.sells_failure_updateUnexpected(textOf(e)); });
    }
}

// There is no try block here: a lost or refused call must reach the caller as it is, because
// turning it into an empty result would read as "not booked".
QCoro::Task<std::optional<qint64>> SellService::findSellByReference(QString reference)
{
    const QString path = QStringLiteral("/new_sell");
    const ApiQuery params{{QStringLiteral("terminal_invoice_no"), reference},
                          {QStringLiteral("page"), QStringLiteral("1")},
                          {QStringLiteral("per_page"), QStringLiteral("25")}};
    const ApiResponse r = co_await dio().get(path, params);
    // "Not booked" is the one answer that lets a sale be posted again, so it is
    // given only for a list that reads whole: a cut body, another shape or an
    // entry that cannot be read says nothing about the sale.
    const QJsonValue list = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    if (r.statusCode != 200 || !list.isArray())
        throw DataFormatError(QStringLiteral("The server's list of sales with reference %1 could not be read (status %2).")
                                  .arg(reference)
                                  .arg(r.statusCode));
    for (const QJsonValue& v : list.toArray()) {
        const QJsonObject sale = v.toObject();
        // The request names the field "terminal_invoice_no", but the answer spells it
        // "terminalInvoiceNo". An entry without that key stops the search, since it might be the
        // very sale that is looked for.
        if (!v.isObject() || !sale.contains(QStringLiteral("terminalInvoiceNo")))
            throw DataFormatError(QStringLiteral("A sale in the server's list for reference %1 could not be read.").arg(reference));
        // A server that ignores the filter lists other sales: only the exact reference is adopted.
        if (sale.value(QStringLiteral("terminalInvoiceNo")).toString() != reference)
            continue;
        const QJsonValue id = sale.value(QStringLiteral("id"));
        // The id must be a JSON number of at least 1. A matching sale with the id 0 or "12" throws
        // rather than being skipped, because it is booked and must not be posted again.
        if (!id.isDouble() || id.toDouble() < 1)
            throw DataFormatError(QStringLiteral("The server lists the sale with reference %1 without a usable id.").arg(reference));
        co_return qint64(id.toDouble());
    }
    // Reached only when the entries were all read and none carried the reference, or when the list
    // was empty.
    co_return std::nullopt;
}
