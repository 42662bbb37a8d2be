#pragma once

#include "core/sync/sync_status.h"
#include "features/sell/models/sales_list_item.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>

#include <functional>

class CustomerDao;
class QObject;
class QueuedOperationDao;
class SellDao;

// The sales that exist only here or carry local changes not yet sent, as the
// selling screen lists them.
struct UnsyncedSells {
    QList<SalesListItem> sells;             // newest first; id is minus the local id
    QHash<qint64, SyncStatus> syncStatuses; // by local id, from each sale's queued operation
    // Why a sale is still here (its operation's failure reason), by local id;
    // only sales whose last attempt did not get through.
    QHash<qint64, QString> syncReasons;
};

// Reads the unsent sales with their customers' names and their operations'
// state, and says when the local sales or the operation queue change.
class UnsyncedSellsRepository
{
public:
    UnsyncedSellsRepository(SellDao& sells, CustomerDao& customers, QueuedOperationDao& queue)
        : sells_(sells), customers_(customers), queue_(queue)
    {
    }

    // The tables' own tasks carry the read: the repository may go before it ends.
    QCoro::Task<UnsyncedSells> read() const;
    // `changed` runs (in `receiver`'s thread, while it lives) after each
    // committed write to the local sales or the operation queue.
    QMetaObject::Connection onChange(QObject* receiver, std::function<void()> changed) const;

private:
    SellDao& sells_;
    CustomerDao& customers_;
    QueuedOperationDao& queue_;
};
