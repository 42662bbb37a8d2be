/*
 * Builds the list of unsent sales by joining three reads: the sales, the names of their customers,
 * and the queued operations that carry them. The ids gathered from the sales drive the other two
 * reads, and the results are matched in memory by local id. A separate subscription tells a
 * receiver when to read again; it hands over no data itself.
 */
#include "features/pos/repositories/unsynced_sells_repository.h"

#include "core/database/app_database.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "features/contacts/database/customer_dao.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/database/sells_table.h"

#include <QObject>

#include <algorithm>

namespace {

// A free coroutine that takes the tables by reference, so it never touches the repository after a
// suspension; the tables themselves must outlive the task.
QCoro::Task<UnsyncedSells> readUnsynced(SellDao& sells, CustomerDao& customers, QueuedOperationDao& queue)
{
    const QList<SellDbEntity> rows = co_await sells.getUnsyncedSellsOnly();
    QList<qint64> contactIds;
    QList<qint64> localIds;
    for (const SellDbEntity& r : rows) {
        // Sales without a local customer are left out, and a customer with several sales is asked
        // for once.
        if (r.contactLocalId > 0 && !contactIds.contains(r.contactLocalId))
            contactIds.append(r.contactLocalId);
        localIds.append(r.localId);
    }
    QHash<qint64, QString> names;
    if (!contactIds.isEmpty())
        for (const CustomerDbEntity& c : co_await customers.getCustomersByIds(contactIds))
            names.insert(c.localId, c.name);
    QHash<qint64, QString> opStatus;
    UnsyncedSells out;
    // When a sale has more than one operation, the last one returned wins for both status and
    // reason. A failed operation with a reason followed by a completed one ends with the reason
    // removed.
    for (const QueuedOperation& op : co_await queue.getOperationsByLocalEntityIds(localIds)) {
        opStatus.insert(op.localEntityId, op.status);
        if (op.failureReason && !op.failureReason->isEmpty() && op.status != QueuedOperation::kStatusCompleted)
            out.syncReasons.insert(op.localEntityId, *op.failureReason);
        else
            out.syncReasons.remove(op.localEntityId);
    }
    for (const SellDbEntity& r : rows) {
        const QString status = opStatus.value(r.localId);
        // Any status other than failed or processing shows as idle.
        out.syncStatuses.insert(r.localId, status == QueuedOperation::kStatusFailed       ? SyncStatus::failed
                                           : status == QueuedOperation::kStatusProcessing ? SyncStatus::syncing
                                                                                          : SyncStatus::idle);
        SalesListItem item;
        // The sale with local id 7 is listed as -7, but the status and reason maps use 7, so a
        // lookup from an item has to negate its id.
        item.id = -r.localId;
        item.invoiceNo = r.invoiceNo.value_or(QStringLiteral("Local-%1").arg(r.localId));
        if (r.transactionDate.isValid())
            item.transactionDate = r.transactionDate;
        item.contactName = names.value(r.contactLocalId, QStringLiteral("Cash Customer"));
        item.locationName = QStringLiteral("Local");
        item.finalTotal = r.finalTotal;
        item.paymentStatus = r.paymentStatus;
        item.status = r.status;
        out.sells.append(item);
    }
    std::stable_sort(out.sells.begin(), out.sells.end(), [](const SalesListItem& a, const SalesListItem& b) {
        // Dated sales come before undated ones. Two undated sales compare as equal, which keeps
        // the ordering valid for the sort and leaves them in the order they were read.
        const QDateTime da = a.transactionDate.value_or(QDateTime());
        const QDateTime db = b.transactionDate.value_or(QDateTime());
        if (!da.isValid() || !db.isValid())
            return da.isValid() && !db.isValid();
        return da > db;
    });
    co_return out;
}

} // namespace

QCoro::Task<UnsyncedSells> UnsyncedSellsRepository::read() const { return readUnsynced(sells_, customers_, queue_); }

QMetaObject::Connection UnsyncedSellsRepository::onChange(QObject* receiver, std::function<void()> changed) const
{
    return QObject::connect(&sells_.database(), &AppDatabase::tablesChanged, receiver,
                            [changed = std::move(changed)](const QStringList& tables) {
                                // A write to the customers table alone does not call back; changed
                                // names appear with the next read.
                                if (tables.contains(sellsTable.name()) || tables.contains(queuedOperationsTable.name()))
                                    changed();
                            });
}
