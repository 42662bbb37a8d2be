#pragma once

#include "features/purchases/models/purchase_return.h"

#include <QCoroTask>
#include <QJsonObject>

#include <functional>

class PurchaseReturnService;

// Purchase returns go to the server only: nothing is stored or queued here.
class PurchaseReturnRepository
{
public:
    explicit PurchaseReturnRepository(std::function<PurchaseReturnService&()> service) : service_(std::move(service)) {}

    QCoro::Task<PurchaseReturn> getOriginalPurchaseForReturn(qint64 purchaseId);
    QCoro::Task<PurchaseReturn> createPurchaseReturn(QJsonObject request);

private:
    std::function<PurchaseReturnService&()> service_;
};
