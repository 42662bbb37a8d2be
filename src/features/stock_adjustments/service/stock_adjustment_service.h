#pragma once

#include "core/http/base_service.h"

#include <QCoroTask>
#include <QJsonObject>

// "/stock-adjustments" on the server. Every failure is an AppException whose
// message a screen shows; a 404 is a NotFoundException.
class StockAdjustmentService : public BaseService
{
public:
    using BaseService::BaseService;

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

namespace stock_answers {
// "success" as the server writes it: true, or the number 1.
bool succeeded(const QJsonObject& body);
// The last page of a list's "meta" ("lastPage" or "last_page"); 1 when it names none.
int lastPageOf(const QJsonObject& body);
// The server judged the record and would not take it (a 4xx answer other
// than 401, 408 and 429): sent again as it is, it is refused again.
bool refused(const ApiError& failure);
} // namespace stock_answers
