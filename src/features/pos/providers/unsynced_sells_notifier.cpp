/*
 * Holds the list of unsent sales with their sync states and keeps it in step with the local store.
 * A change in the store starts a timer that reloads, and a finished load replaces the lists in one
 * state change; updateSyncStatus and removeSellLocally alter the shown state alone. Listed sales
 * carry the negated local id, while the status and reason maps use the local id itself.
 */
#include "features/pos/providers/unsynced_sells_notifier.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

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

UnsyncedSellsNotifier::UnsyncedSellsNotifier(UnsyncedSellsRepository repository)
    : Notifier<UnsyncedSellsState>(UnsyncedSellsState{}), repository_(std::move(repository))
{
    // A zero interval fires once control is back in the event loop, so three changes reported in
    // one go restart the timer and cause one reload.
    storeChanged_.setSingleShot(true);
    storeChanged_.setInterval(0);
    connect(&storeChanged_, &QTimer::timeout, this, [this] { reload(); });
    repository_.onChange(this, [this] { storeChanged_.start(); });
}

UnsyncedSellsNotifier::~UnsyncedSellsNotifier() { *alive_ = false; }

QCoro::Task<void> UnsyncedSellsNotifier::loadUnsyncedSells()
{
    // The coroutine keeps its own share of the flag, since the notifier may be destroyed during
    // the wait; afterwards the flag must be tested before any member is touched.
    const std::shared_ptr<bool> alive = alive_;
    UnsyncedSellsState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);
    try {
        const UnsyncedSells read = co_await repository_.read();
        if (!*alive)
            co_return;
        UnsyncedSellsState next = state();
        next.isLoading = false;
        next.sells = read.sells;
        next.syncStatuses = read.syncStatuses;
        next.syncReasons = read.syncReasons;
        setState(next);
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        logger().error(QStringLiteral("Error loading unsynced sells: ") + QString::fromUtf8(e.what()) + QLatin1Char('\n')
                       + stackTraceOf(e));
        // The sales shown before the failure stay in place.
        UnsyncedSellsState failed = state();
        failed.isLoading = false;
        failed.error = QString::fromUtf8(e.what());
        setState(failed);
    }
}

// Local id 7 is looked for as sale id -7. A status for a sale not listed is dropped, so the map
// gains no entry without a row.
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

// Deletes nothing from the store: a reload brings the sale back while its record is still there.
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
