/*
 * Sends the stock adjustment requests and turns the replies into JSON bodies or exceptions.
 * Listing and deleting check the status and body here, and translate an ApiError into an exception
 * with a text of their own. Details, create and update go through calls shared with the base
 * class, which get the path and wording from one table of texts.
 */
#include "features/stock_adjustments/service/stock_adjustment_service.h"

#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

using namespace service_answers;

using stock_answers::bodyOf;

namespace {

// Built once on first use and kept until the program ends, so a task that still runs after its
// caller has returned can go on using the reference.
const StockMovementService::Texts& adjustmentTexts()
{
    static const StockMovementService::Texts texts{
        .path = QStringLiteral("/stock-adjustments"),
        .record = QStringLiteral("Stock adjustment"),
        .detailsFailed = QStringLiteral("Failed to load adjustment details"),
        .createFailed = QStringLiteral("Failed to create stock adjustment"),
        .updateFailed = QStringLiteral("Failed to update stock adjustment"),
        .createLog = QStringLiteral("[StockAdjustmentService] Creating new adjustment with data: "),
        .updateLog = QStringLiteral("[StockAdjustmentService] Updating adjustment ID: %1 with data: "),
        .createStatusLog = QStringLiteral("[StockAdjustmentService] Create Response Status: %1"),
        .updateStatusLog = QStringLiteral("[StockAdjustmentService] Update Response Status: %1"),
        .detailsLog = QStringLiteral("[StockAdjustmentService] Fetching details for adjustment ID: %1"),
    };
    return texts;
}

} // namespace

QCoro::Task<QJsonObject> StockAdjustmentService::getPaginatedAdjustments(ApiQuery query)
{
    try {
        logger().info(QStringLiteral("[StockAdjustmentService] Fetching paginated adjustments"));
        const ApiResponse r = co_await dio().get(QStringLiteral("/stock-adjustments"), query);
        logger().info(QStringLiteral("[StockAdjustmentService] Paginated Response Status: %1").arg(r.statusCode));
        const QJsonObject body = bodyOf(r);
        // The status alone is not enough: toArray() on a missing "data" gives an empty array, so a
        // malformed answer would look like a list without adjustments to the download that
        // replaces the store.
        if (r.statusCode != 200 || !r.data.isObject() || !body.value(QStringLiteral("data")).isArray()
            || !body.value(QStringLiteral("links")).isObject() || !body.value(QStringLiteral("meta")).isObject())
            throw handleError(r, QStringLiteral("Invalid response format for paginated data."));
        co_return body;
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to load stock adjustments"));
    }
}

// Not a coroutine itself: it hands on the base class's task, as do create and update below.
QCoro::Task<QJsonObject> StockAdjustmentService::getAdjustmentDetails(qint64 id)
{
    return detailsOf(adjustmentTexts(), id);
}

QCoro::Task<QJsonObject> StockAdjustmentService::createStockAdjustment(QJsonObject data)
{
    return createAt(adjustmentTexts(), std::move(data));
}

QCoro::Task<QJsonObject> StockAdjustmentService::updateStockAdjustment(qint64 id, QJsonObject data)
{
    return updateAt(adjustmentTexts(), id, std::move(data));
}

QCoro::Task<QString> StockAdjustmentService::deleteStockAdjustment(qint64 id)
{
    try {
        logger().info(QStringLiteral("[StockAdjustmentService] Deleting adjustment ID: %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/stock-adjustments/%1").arg(id));
        // Answered before the body is looked at, since a 204 has none and would fail the "success"
        // check below.
        if (r.statusCode == 204)
            co_return QString();
        const QJsonObject body = bodyOf(r);
        if (r.statusCode != 200 || !stock_answers::succeeded(body))
            throw handleError(r, stock_answers::messageOr(r, QStringLiteral("Failed to delete adjustment")));
        // "message" wins whenever the key is there, even if it is no string: {"message": null,
        // "msg": "Done"} answers an empty text, not "Done".
        const QJsonValue m = body.contains(QStringLiteral("message")) ? body.value(QStringLiteral("message"))
                                                                       : body.value(QStringLiteral("msg"));
        co_return m.isString() ? m.toString() : QString();
    } catch (const ApiError& e) {
        // Kept apart from other errors because the repository and the sync handler both take
        // NotFoundException to mean that the deletion is already done.
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Stock adjustment with ID %1 not found for deletion.").arg(id));
        throw handleDioError(e, QStringLiteral("Failed to delete adjustment"));
    }
}

const Provider<StockAdjustmentService> stockAdjustmentServiceProvider{QStringLiteral("stockAdjustmentService"),
                                                                      &createService<StockAdjustmentService>};
