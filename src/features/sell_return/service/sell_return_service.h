#pragma once

#include "core/http/base_service.h"
#include "core/json/paginated_response.h"
#include "features/sell/models/sell_details_model.h"
#include "features/sell_return/models/sell_return_list_item.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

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

    // The business's return lock (the "data" map of "/sell-return-lock"); none
    // when the answer holds no such map. A failure throws as it came, so that
    // the caller tells "no lock is set" (404) from a lock it cannot read.
    QCoro::Task<std::optional<QJsonObject>> getSellReturnLock();
    // Whether the server takes the return password: only a boolean true
    // "success" does. A failure throws as it came.
    QCoro::Task<bool> checkSellReturnPassword(QString password);
};
