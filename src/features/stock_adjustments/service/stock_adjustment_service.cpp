#include "features/stock_adjustments/service/stock_adjustment_service.h"

#include "core/entity/refused_exception.h"
#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

using namespace service_answers;

namespace stock_answers {

bool succeeded(const QJsonObject& body)
{
    const QJsonValue v = body.value(QStringLiteral("success"));
    return (v.isBool() && v.toBool()) || (v.isDouble() && v.toDouble() == 1.0);
}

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

bool refused(const ApiError& failure)
{
    const std::optional<int> status = failure.statusCode();
    return status && *status >= 400 && *status < 500 && *status != 401 && *status != 408 && !failure.isTransient();
}

} // namespace stock_answers

namespace {

QJsonObject bodyOf(const ApiResponse& r) { return r.data.isObject() ? r.data.toObject() : QJsonObject(); }

QString messageOr(const ApiResponse& r, const QString& fallback)
{
    const QJsonValue m = bodyOf(r).value(QStringLiteral("message"));
    return m.isString() && !m.toString().isEmpty() ? m.toString() : fallback;
}

} // namespace

QCoro::Task<QJsonObject> StockAdjustmentService::getPaginatedAdjustments(ApiQuery query)
{
    try {
        logger().info(QStringLiteral("[StockAdjustmentService] Fetching paginated adjustments"));
        const ApiResponse r = co_await dio().get(QStringLiteral("/stock-adjustments"), query);
        logger().info(QStringLiteral("[StockAdjustmentService] Paginated Response Status: %1").arg(r.statusCode));
        const QJsonObject body = bodyOf(r);
        if (r.statusCode != 200 || !r.data.isObject() || !body.value(QStringLiteral("data")).isArray()
            || !body.value(QStringLiteral("links")).isObject() || !body.value(QStringLiteral("meta")).isObject())
            throw handleError(r, QStringLiteral("Invalid response format for paginated data."));
        co_return body;
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to load stock adjustments"));
    }
}

QCoro::Task<QJsonObject> StockAdjustmentService::getAdjustmentDetails(qint64 id)
{
    try {
        logger().info(QStringLiteral("[StockAdjustmentService] Fetching details for adjustment ID: %1").arg(id));
        const ApiResponse r = co_await dio().get(QStringLiteral("/stock-adjustments/%1").arg(id));
        const QJsonObject body = bodyOf(r);
        if (r.statusCode != 200 || !body.value(QStringLiteral("data")).isObject())
            throw AppException(messageOr(r, QStringLiteral("Failed to load adjustment details")));
        co_return body;
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Stock adjustment with ID %1 not found.").arg(id));
        throw handleDioError(e, QStringLiteral("Failed to load adjustment details"));
    }
}

QCoro::Task<QJsonObject> StockAdjustmentService::createStockAdjustment(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[StockAdjustmentService] Creating new adjustment with data: ") + compactJson(data));
        const ApiResponse r = co_await dio().post(QStringLiteral("/stock-adjustments"), ApiBody::json(data));
        logger().info(QStringLiteral("[StockAdjustmentService] Create Response Status: %1").arg(r.statusCode));
        if ((r.statusCode != 200 && r.statusCode != 201) || !stock_answers::succeeded(bodyOf(r)))
            throw handleError(r, messageOr(r, QStringLiteral("Failed to create stock adjustment.")));
        co_return bodyOf(r);
    } catch (const ApiError& e) {
        if (stock_answers::refused(e))
            throw RefusedException(handleDioError(e, QStringLiteral("Failed to create stock adjustment")).message());
        throw handleDioError(e, QStringLiteral("Failed to create stock adjustment"));
    }
}

QCoro::Task<QJsonObject> StockAdjustmentService::updateStockAdjustment(qint64 id, QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[StockAdjustmentService] Updating adjustment ID: %1 with data: ").arg(id) + compactJson(data));
        const ApiResponse r = co_await dio().put(QStringLiteral("/stock-adjustments/%1").arg(id), ApiBody::json(data));
        logger().info(QStringLiteral("[StockAdjustmentService] Update Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 || !stock_answers::succeeded(bodyOf(r)))
            throw handleError(r, messageOr(r, QStringLiteral("Failed to update stock adjustment.")));
        co_return bodyOf(r);
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Stock adjustment with ID %1 not found for update.").arg(id));
        throw handleDioError(e, QStringLiteral("Failed to update stock adjustment"));
    }
}

QCoro::Task<QString> StockAdjustmentService::deleteStockAdjustment(qint64 id)
{
    try {
        logger().info(QStringLiteral("[StockAdjustmentService] Deleting adjustment ID: %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/stock-adjustments/%1").arg(id));
        if (r.statusCode == 204)
            co_return QString();
        const QJsonObject body = bodyOf(r);
        if (r.statusCode != 200 || !stock_answers::succeeded(body))
            throw handleError(r, messageOr(r, QStringLiteral("Failed to delete adjustment")));
        const QJsonValue m = body.contains(QStringLiteral("message")) ? body.value(QStringLiteral("message"))
                                                                       : body.value(QStringLiteral("msg"));
        co_return m.isString() ? m.toString() : QString();
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Stock adjustment with ID %1 not found for deletion.").arg(id));
        throw handleDioError(e, QStringLiteral("Failed to delete adjustment"));
    }
}

const Provider<StockAdjustmentService> stockAdjustmentServiceProvider{QStringLiteral("stockAdjustmentService"),
                                                                      &createService<StockAdjustmentService>};
