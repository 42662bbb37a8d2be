/*
 * Sends the details, create and update requests of a stock record and turns each answer into
 * either its JSON body or an exception. The path and wording come from `Texts`, while the
 * stock_answers helpers judge the body and the failure. An answer with an unexpected status or
 * body is thrown from inside the try, and an ApiError from the request is translated in the catch.
 */
#include "features/stock_movements/service/stock_movement_service.h"

#include "core/entity/refused_exception.h"
#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

using namespace service_answers;

namespace stock_answers {

// The text "true" or "1" and a missing key all count as failure.
bool succeeded(const QJsonObject& body)
{
    const QJsonValue v = body.value(QStringLiteral("success"));
    return (v.isBool() && v.toBool()) || (v.isDouble() && v.toDouble() == 1.0);
}

// A key whose value is no number is passed over for the next, and the result is never below 1: a
// lastPage of 0 gives 1.
int lastPageOf(const QJsonObject& body)
{
    const QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
    for (const char* key : {"lastPage", "last_page"}) {
        const QJsonValue v = meta.value(QLatin1String(key));
        if (v.isDouble())
            return std::max(1, int(v.toDouble()));
    }
    return 1;
}

// A failure that carries no status is no refusal: without an answer, nobody knows whether the
// server booked the record.
bool refused(const ApiError& failure)
{
    const std::optional<int> status = failure.statusCode();
    return status && *status >= 400 && *status < 500 && *status != 401 && *status != 408 && !failure.isTransient();
}

QJsonObject bodyOf(const ApiResponse& r) { return r.data.isObject() ? r.data.toObject() : QJsonObject(); }

QString messageOr(const ApiResponse& r, const QString& fallback)
{
    const QJsonValue m = bodyOf(r).value(QStringLiteral("message"));
    return m.isString() && !m.toString().isEmpty() ? m.toString() : fallback;
}

} // namespace stock_answers

using stock_answers::bodyOf;
using stock_answers::messageOr;

// `texts` is a reference still read after the wait, so it must outlive the task.
QCoro::Task<QJsonObject> StockMovementService::detailsOf(const Texts& texts, qint64 id)
{
    try {
        if (!texts.detailsLog.isEmpty())
            logger().info(texts.detailsLog.arg(id));
        const ApiResponse r = co_await dio().get(texts.path + QStringLiteral("/%1").arg(id));
        const QJsonObject body = bodyOf(r);
        if (r.statusCode != 200 || !body.value(QStringLiteral("data")).isObject())
            throw AppException(messageOr(r, texts.detailsFailed));
        co_return body;
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(texts.record + QStringLiteral(" with ID %1 not found.").arg(id));
        throw handleDioError(e, texts.detailsFailed);
    }
}

QCoro::Task<QJsonObject> StockMovementService::createAt(const Texts& texts, QJsonObject data)
{
    try {
        if (!texts.createLog.isEmpty())
            logger().info(texts.createLog + compactJson(data));
        const ApiResponse r = co_await dio().post(texts.path, ApiBody::json(data));
        if (!texts.createStatusLog.isEmpty())
            logger().info(texts.createStatusLog.arg(r.statusCode));
        if ((r.statusCode != 200 && r.statusCode != 201) || !stock_answers::succeeded(bodyOf(r)))
            throw handleError(r, messageOr(r, texts.createFailed + QLatin1Char('.')));
        co_return bodyOf(r);
    } catch (const ApiError& e) {
        // A non-transient 422, for example, has to leave as RefusedException:
        // stock_booking::postedOrReleased gives the quantities back for that type alone.
        if (stock_answers::refused(e))
            throw RefusedException(handleDioError(e, texts.createFailed).message());
        throw handleDioFailure(e, texts.createFailed);
    }
}

QCoro::Task<QJsonObject> StockMovementService::updateAt(const Texts& texts, qint64 id, QJsonObject data)
{
    try {
        if (!texts.updateLog.isEmpty())
            logger().info(texts.updateLog.arg(id) + compactJson(data));
        const ApiResponse r = co_await dio().put(texts.path + QStringLiteral("/%1").arg(id), ApiBody::json(data));
        if (!texts.updateStatusLog.isEmpty())
            logger().info(texts.updateStatusLog.arg(r.statusCode));
        const bool accepted = r.statusCode == 200 || (texts.updateAccepts201 && r.statusCode == 201);
        if (!accepted || !stock_answers::succeeded(bodyOf(r)))
            throw handleError(r, messageOr(r, texts.updateFailed + QLatin1Char('.')));
        co_return bodyOf(r);
    } catch (const ApiError& e) {
        // Tested before the general translation, so that callers can tell a record gone from the
        // server from other failures.
        if (e.statusCode() == 404)
            throw NotFoundException(texts.record + QStringLiteral(" with ID %1 not found for update.").arg(id));
        throw handleDioFailure(e, texts.updateFailed);
    }
}
