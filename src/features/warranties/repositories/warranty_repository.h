#pragma once

#include "features/warranties/database/warranty_dao.h"
#include "features/warranties/models/warranty.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <functional>

class QueuedOperationDao;
class WarrantyService;

// The one way to the warranties: reads from the local table, the download
// from the server, and offline-first writes (local row and queued "Warranty"
// operation in one transaction, then a sync request).
class WarrantyRepository
{
public:
    // startSync asks the sync service for a queue pass, without waiting.
    WarrantyRepository(WarrantyService& service, WarrantyDao& dao, QueuedOperationDao& queue,
                       std::function<void()> startSync);

    // Downloads every warranty, then replaces the synced rows in one
    // transaction; rows with unsent changes stay. Logged and rethrown.
    QCoro::Task<void> syncAndCacheWarranties();

    // `data`: "name", "description", "duration", "duration_type" ("days",
    // "months" or "years"), queued unchanged as the payload.
    QCoro::Task<Warranty> createWarranty(QJsonObject data);
    QCoro::Task<void> updateWarranty(Warranty warranty, QJsonObject data);
    QCoro::Task<void> deleteWarranty(Warranty warranty);

    // Not deleted here, by name.
    QCoro::Task<QList<Warranty>> getWarranties();

    // id = server id (none until sent); a stored duration type other than the
    // three names fails.
    static Warranty toModel(const WarrantyDbEntity& row);

private:
    WarrantyService& service_;
    WarrantyDao& dao_;
    QueuedOperationDao& queue_;
    std::function<void()> startSync_;
};
