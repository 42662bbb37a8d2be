#pragma once

#include "core/http/base_service.h"
#include "features/purchases/models/purchase_return.h"

#include <QCoroTask>
#include <QJsonObject>

// The server's purchase returns: a purchase prepared for a return, the
// creation of one, and a return looked up by its reference. Online only;
// every failure is an AppException whose message a screen shows. A create
// whose answer says nothing of what the server did (no answer, a time-out, a
// failure on the server's side, a success that cannot be read) is an
// UnjudgedCallError, which says whether the request may have been booked.
class PurchaseReturnService : public BaseService
{
public:
    using BaseService::BaseService;

    // GET "/purchase-returns/add/{id}".
    QCoro::Task<PurchaseReturn> getOriginalPurchaseForReturn(qint64 purchaseId);
    // POST "/purchase-returns".
    QCoro::Task<PurchaseReturn> createPurchaseReturn(QJsonObject request);
    // The return booked under the reference `refNo` (matched exactly), read
    // from the returns list; none when a readable list holds none. Throws
    // when the list cannot be had or read.
    QCoro::Task<std::optional<BookedPurchaseReturn>> findReturnByReference(QString refNo);
};
