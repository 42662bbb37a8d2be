#pragma once

#include "features/purchases/models/purchase_return.h"

#include <QCoroTask>
#include <QJsonObject>

#include <functional>

class AppDatabase;
class PurchaseReturnService;

// Purchase returns go to the server only: nothing is queued here. Once the
// server has booked a return, the goods that went back leave the local stock
// too (quantity x the multiplier of the line's sub-unit), as they left the
// server's.
class PurchaseReturnRepository
{
public:
    // `db`: the local store whose stock follows a return; none leaves it alone.
    explicit PurchaseReturnRepository(std::function<PurchaseReturnService&()> service, AppDatabase* db = nullptr)
        : service_(std::move(service)), db_(db)
    {
    }

    QCoro::Task<PurchaseReturn> getOriginalPurchaseForReturn(qint64 purchaseId);
    // `locationId` and `lines`: where the purchase was received and its lines
    // with their return quantities, whose stock is taken out once booked.
    QCoro::Task<PurchaseReturn> createPurchaseReturn(QJsonObject request, std::optional<qint64> locationId = std::nullopt,
                                                     QList<PurchaseReturnLine> lines = {});

private:
    std::function<PurchaseReturnService&()> service_;
    AppDatabase* db_ = nullptr;
};
