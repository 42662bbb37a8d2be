#pragma once

#include "core/utils/app_exception.h"
#include "features/stock_movements/service/stock_movement_service.h"

#include <QCoroTask>
#include <QJsonObject>

// A list asked for while no answer came at all (no connection, a time-out):
// the one failure for which the transfers stored here stand in for the
// server's list. Any answer, bad as it may be, is the server's.
class StockTransfersUnreachable : public AppException
{
public:
    using AppException::AppException;
};

// "/stock-transfers" on the server. Every failure is an AppException whose
// message a screen shows; a 404 is a NotFoundException.
class StockTransferService : public StockMovementService
{
public:
    using StockMovementService::StockMovementService;

    // One page ({"data", "links", "meta"}); StockTransfersUnreachable when no answer came.
    QCoro::Task<QJsonObject> getStockTransfers(int page, int perPage, QString searchTerm = {});
    QCoro::Task<QJsonObject> getTransferDetails(qint64 id);
    // Accepted with 200 or 201 and "success" 1 or true; answers the body.
    // The server's refusal of the transfer itself is a RefusedException.
    QCoro::Task<QJsonObject> createStockTransfer(QJsonObject data);
    QCoro::Task<QJsonObject> updateStockTransfer(qint64 id, QJsonObject data);
    // 200 or 204 (no body) is done.
    QCoro::Task<void> deleteStockTransfer(qint64 id);
};

extern const Provider<StockTransferService> stockTransferServiceProvider;
