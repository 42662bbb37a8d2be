#include "features/pos/providers/unsynced_sells_notifier.h"

#include "core/database/app_database.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/contacts/database/customer_dao.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/database/sells_table.h"

#include <QSet>

#include <algorithm>

QString UnsyncedSellsState::toString() const
{
    QStringList items;
    for (const SalesListItem& s : sells)
        items << s.toString();
    QStringList statuses;
    for (auto it = syncStatuses.begin(); it != syncStatuses.end(); ++it)
        statuses << QStringLiteral("%1: %2").arg(it.key()).arg(syncStatusText(it.value()));
    return QStringLiteral("UnsyncedSellsState(sells: [%1], syncStatuses: {%2}, isLoading: %3, error: %4)")
        .arg(items.join(QStringLiteral(", ")), statuses.join(QStringLiteral(", ")),
             isLoading ? QStringLiteral("true") : QStringLiteral("false"), error.value_or(QStringLiteral("null")));
}

UnsyncedSellsNotifier::UnsyncedSellsNotifier(SellDao& sells, CustomerDao& customers, QueuedOperationDao& queue)
    : Notifier<UnsyncedSellsState>(UnsyncedSellsState{}), sells_(sells), customers_(customers), queue_(queue)
{
    storeChanged_.setSingleShot(true);
    storeChanged_.setInterval(0);
    connect(&storeChanged_, &QTimer::timeout, this, [this] { loadUnsyncedSells(); });
    connect(&sells_.database(), &AppDatabase::tablesChanged, this, [this](const QStringList& tables) {
        if (tables.contains(sellsTable.name()) || tables.contains(queuedOperationsTable.name()))
            storeChanged_.start();
    });
}

UnsyncedSellsNotifier::~UnsyncedSellsNotifier() { *alive_ = false; }

QCoro::Task<void> UnsyncedSellsNotifier::loadUnsyncedSells()
{
    const std::shared_ptr<bool> alive = alive_;
    UnsyncedSellsState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);
    try {
        const QList<SellDbEntity> rows = co_await sells_.getUnsyncedSellsOnly();
        if (!*alive)
            co_return;
        QList<qint64> contactIds;
        QList<qint64> localIds;
        for (const SellDbEntity& r : rows) {
            if (r.contactLocalId > 0 && !contactIds.contains(r.contactLocalId))
                contactIds.append(r.contactLocalId);
            localIds.append(r.localId);
        }
        QHash<qint64, QString> names;
        if (!contactIds.isEmpty())
            for (const CustomerDbEntity& c : co_await customers_.getCustomersByIds(contactIds))
                names.insert(c.localId, c.name);
        if (!*alive)
            co_return;
        QHash<qint64, QString> opStatus;
        QHash<qint64, QString> reasons;
        for (const QueuedOperation& op : co_await queue_.getOperationsByLocalEntityIds(localIds)) {
            opStatus.insert(op.localEntityId, op.status);
            if (op.failureReason && !op.failureReason->isEmpty() && op.status != QueuedOperation::kStatusCompleted)
                reasons.insert(op.localEntityId, *op.failureReason);
            else
                reasons.remove(op.localEntityId);
        }
        if (!*alive)
            co_return;
        QList<SalesListItem> list;
        QHash<qint64, SyncStatus> statuses;
        for (const SellDbEntity& r : rows) {
            const QString status = opStatus.value(r.localId);
            statuses.insert(r.localId, status == QueuedOperation::kStatusFailed       ? SyncStatus::failed
                                       : status == QueuedOperation::kStatusProcessing ? SyncStatus::syncing
                                                                                      : SyncStatus::idle);
            SalesListItem item;
            item.id = -r.localId;
            item.invoiceNo = r.invoiceNo.value_or(QStringLiteral("Local-%1").arg(r.localId));
            if (r.transactionDate.isValid())
                item.transactionDate = r.transactionDate;
            item.contactName = names.value(r.contactLocalId, QStringLiteral("Cash Customer"));
            item.locationName = QStringLiteral("Local");
            item.finalTotal = r.finalTotal;
            item.paymentStatus = r.paymentStatus;
            item.status = r.status;
            list.append(item);
        }
        std::stable_sort(list.begin(), list.end(), [](const SalesListItem& a, const SalesListItem& b) {
            const QDateTime da = a.transactionDate.value_or(QDateTime());
            const QDateTime db = b.transactionDate.value_or(QDateTime());
            if (!da.isValid() || !db.isValid())
                return da.isValid() && !db.isValid();
            return da > db;
        });
        UnsyncedSellsState next = state();
        next.isLoading = false;
        next.sells = list;
        next.syncStatuses = statuses;
        next.syncReasons = reasons;
        setState(next);
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        logger().error(QStringLiteral("Error loading unsynced sells: ") + QString::fromUtf8(e.what()) + QLatin1Char('\n')
                       + stackTraceOf(e));
        UnsyncedSellsState failed = state();
        failed.isLoading = false;
        failed.error = QString::fromUtf8(e.what());
        setState(failed);
    }
}

void UnsyncedSellsNotifier::updateSyncStatus(qint64 localId, SyncStatus status)
{
    const bool listed = std::any_of(state().sells.begin(), state().sells.end(),
                                    [&](const SalesListItem& s) { return s.id == -localId; });
    if (!listed) {
        logger().warning(QStringLiteral("[UnsyncedSellsNotifier] Tried to update status for localId %1, but it's no "
                                        "longer in the list.")
                             .arg(localId));
        return;
    }
    logger().info(QStringLiteral("[UnsyncedSellsNotifier] Updating UI status for localId %1 to %2")
                      .arg(localId)
                      .arg(syncStatusText(status)));
    UnsyncedSellsState next = state();
    next.syncStatuses.insert(localId, status);
    setState(next);
}

void UnsyncedSellsNotifier::removeSellLocally(qint64 localId)
{
    UnsyncedSellsState next = state();
    const qsizetype removed = next.sells.removeIf([&](const SalesListItem& s) { return s.id == -localId; });
    if (removed == 0)
        return;
    logger().info(QStringLiteral("[UnsyncedSellsNotifier] Removing sell with localId %1 from UI list.").arg(localId));
    next.syncStatuses.remove(localId);
    next.syncReasons.remove(localId);
    setState(next);
}

#include "moc_unsynced_sells_notifier.cpp"
