#pragma once

#include "core/http/base_service.h"
#include "features/purchases/models/purchase_create_model.h"
#include "features/purchases/models/purchase_records.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

// The server's purchase resource. Every failure is an AppException with the
// text a screen shows; a delete answered 404 passes on as the ApiError itself
// so that a replayed delete can count the purchase as gone already.
class PurchaseApiService : public BaseService
{
public:
    using BaseService::BaseService;

    // POST "/purchases": the created purchase ("data"; its "id" is the server id).
    QCoro::Task<QJsonObject> createPurchase(PurchaseCreateModel model);
    // PATCH "/purchases/{id}".
    QCoro::Task<QJsonObject> updatePurchase(qint64 serverId, PurchaseCreateModel model);
    // DELETE "/purchases/{id}".
    QCoro::Task<bool> deletePurchase(qint64 serverId);
    // GET "/purchases/{id}".
    QCoro::Task<PurchaseDetails> getPurchaseDetails(qint64 serverId);
    // GET "/purchases/latest": the elements of "data", in server order.
    QCoro::Task<QJsonArray> getLatestPurchasesWithDetails();
    // GET "/purchases?local_id=...": the server id of the purchase booked under
    // the client reference, or none when a list that reads whole names none.
    // Any other answer throws: it says nothing about the purchase.
    QCoro::Task<std::optional<qint64>> findPurchaseByReference(QString reference);
};

// The JSON for a log line, secrets (card numbers, security codes ...) masked.
QString maskedPurchaseText(const QJsonValue& json);
