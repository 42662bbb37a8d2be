#include "features/stock_transfers/service/stock_transfer_service.h"

#include "core/entity/refused_exception.h"
#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/stock_adjustments/service/stock_adjustment_service.h"

using namespace service_answers;

namespace {

QJsonObject bodyOf(const ApiResponse& r) { return r.data.isObject() ? r.data.toObject() : QJsonObject(); }

QString messageOr(const ApiResponse& r, const QString& fallback)
{
    const QJsonValue m = bodyOf(r).value(QStringLiteral("message"));
    return m.isString() && !m.toString().isEmpty() ? m.toString() : fallback;
}

} // namespace

QCoro::Task<QJsonObject> StockTransferService::getStockTransfers(int page, int perPage, QString searchTerm)
{
    try {
        ApiQuery query{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("per_page"), QString::number(perPage)}};
        if (!searchTerm.trimmed().isEmpty())
            query.append({QStringLiteral("search_term"), searchTerm.trimmed()});
        const ApiResponse r = co_await dio().get(QStringLiteral("/stock-transfers"), query);
        const QJsonObject body = bodyOf(r);
        if (r.statusCode != 200 || !body.value(QStringLiteral("data")).isArray())
            throw handleError(r, QStringLiteral("Invalid response format for paginated data."));
        co_return body;
    } catch (const ApiError& e) {
        if (!e.response())
            throw StockTransfersUnreachable(handleDioError(e, QStringLiteral("Failed to load stock transfers")).message());
        throw handleDioError(e, QStringLiteral("Failed to load stock transfers"));
    }
}

QCoro::Task<QJsonObject> StockTransferService::getTransferDetails(qint64 id)
{
    try {
        const ApiResponse r = co_await dio().get(QStringLiteral("/stock-transfers/%1").arg(id));
        const QJsonObject body = bodyOf(r);
        if (r.statusCode != 200 || !body.value(QStringLiteral("data")).isObject())
            throw AppException(messageOr(r, QStringLiteral("Failed to load transfer details")));
        co_return body;
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Stock transfer with ID %1 not found.").arg(id));
        throw handleDioError(e, QStringLiteral("Failed to load transfer details"));
    }
}

QCoro::Task<QJsonObject> StockTransferService::createStockTransfer(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[StockTransferService] Creating stock transfer with data: ") + compactJson(data));
        const ApiResponse r = co_await dio().post(QStringLiteral("/stock-transfers"), ApiBody::json(data));
        if ((r.statusCode != 200 && r.statusCode != 201) || !stock_answers::succeeded(bodyOf(r)))
            throw handleError(r, messageOr(r, QStringLiteral("Failed to create stock transfer.")));
        co_return bodyOf(r);
    } catch (const ApiError& e) {
        if (stock_answers::refused(e))
            throw RefusedException(handleDioError(e, QStringLiteral("Failed to create stock transfer")).message());
        throw handleDioError(e, QStringLiteral("Failed to create stock transfer"));
    }
}

QCoro::Task<QJsonObject> StockTransferService::updateStockTransfer(qint64 id, QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[StockTransferService] Updating stock transfer %1 with data: ").arg(id) + compactJson(data));
        const ApiResponse r = co_await dio().put(QStringLiteral("/stock-transfers/%1").arg(id), ApiBody::json(data));
        if ((r.statusCode != 200 && r.statusCode != 201) || !stock_answers::succeeded(bodyOf(r)))
            throw handleError(r, messageOr(r, QStringLiteral("Failed to update stock transfer.")));
        co_return bodyOf(r);
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Stock transfer with ID %1 not found for update.").arg(id));
        throw handleDioError(e, QStringLiteral("Failed to update stock transfer"));
    }
}

QCoro::Task<void> StockTransferService::deleteStockTransfer(qint64 id)
{
    try {
        logger().info(QStringLiteral("[StockTransferService] Deleting stock transfer %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/stock-transfers/%1").arg(id));
        if (r.statusCode != 200 && r.statusCode != 204)
            throw handleError(r, messageOr(r, QStringLiteral("Failed to delete stock transfer.")));
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Stock transfer with ID %1 not found for deletion.").arg(id));
        throw handleDioError(e, QStringLiteral("Failed to delete stock transfer"));
    }
}

const Provider<StockTransferService> stockTransferServiceProvider{QStringLiteral("stockTransferService"),
                                                                  &createService<StockTransferService>};
