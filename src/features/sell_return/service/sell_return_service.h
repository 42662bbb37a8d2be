#pragma once

#include "core/http/base_service.h"
#include "core/json/paginated_response.h"
#include "features/sell/models/sell_details_model.h"
#include "features/sell_return/models/sell_return_list_item.h"

#include <QCoroTask>
#include <QJsonObject>

// The server accepted a return (a 2xx status) but its answer could not be
// read: the return most likely exists on the server.
class SellReturnAnswerUnreadable : public AppException
{
public:
    using AppException::AppException;
};

// The server's sales-return resources.
class SellReturnService : public BaseService
{
public:
    using BaseService::BaseService;

    // The first page of returns, `perPage` long (25 for the list, 100 for the cache).
    QCoro::Task<PaginatedResponse<SellReturnListItem>> getPaginatedSellReturnDetails(int perPage);
    QCoro::Task<SellDetailsModel> getSellReturnDetails(qint64 id);
    // Posts the request JSON. A transport failure keeps its kind and status
    // (the caller tells an unreachable server from a refusal); an unreadable
    // answer to an accepted request is a SellReturnAnswerUnreadable.
    QCoro::Task<SellDetailsModel> createSellReturn(QJsonObject request);
};
