#pragma once

#include "features/stock_movements/service/stock_movement_service.h"

#include <QCoroTask>
#include <QJsonObject>

// "/stock-adjustments" on the server. Every failure is an AppException whose
// message a screen shows; a 404 is a NotFoundException.
class StockAdjustmentService : public StockMovementService
{
public:
    using StockMovementService::StockMovementService;

    // One page of the list ({"data", "links", "meta"}); `query` holds "page" and "per_page".
    QCoro::Task<QJsonObject> getPaginatedAdjustments(ApiQuery query);
    // The whole answer; its "data" is the adjustment.
    QCoro::Task<QJsonObject> getAdjustmentDetails(qint64 id);
    // Accepted with 200 or 201 and "success" true (or 1); answers the body.
    // The server's refusal of the adjustment itself is a RefusedException.
    QCoro::Task<QJsonObject> createStockAdjustment(QJsonObject data);
    QCoro::Task<QJsonObject> updateStockAdjustment(qint64 id, QJsonObject data);
    // Accepted with 200 and "success" true, or 204 without a body; answers the server's message.
    QCoro::Task<QString> deleteStockAdjustment(qint64 id);
};

extern const Provider<StockAdjustmentService> stockAdjustmentServiceProvider;
