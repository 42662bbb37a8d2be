#pragma once

#include "core/http/base_service.h"
#include "features/purchases/models/purchase_return.h"

#include <QCoroTask>
#include <QJsonObject>

// The server's purchase returns: a purchase prepared for a return and the
// creation of one. Online only; every failure is an AppException whose
// message a screen shows.
class PurchaseReturnService : public BaseService
{
public:
    using BaseService::BaseService;

    // GET "/purchase-returns/add/{id}".
    QCoro::Task<PurchaseReturn> getOriginalPurchaseForReturn(qint64 purchaseId);
    // POST "/purchase-returns".
    QCoro::Task<PurchaseReturn> createPurchaseReturn(QJsonObject request);
};
