#pragma once

#include "core/providers/notifier.h"
#include "core/providers/task_scope.h"
#include "core/sync/sync_status.h"
#include "features/pos/repositories/unsynced_sells_repository.h"
#include "features/sell/models/sales_list_item.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QTimer>

#include <memory>
#include <optional>

struct UnsyncedSellsState {
    QList<SalesListItem> sells;          // newest first; id is minus the local id
    QHash<qint64, SyncStatus> syncStatuses; // by local id
    // Why a sale is still here (its operation's failure reason), by local id;
    // only sales whose last attempt did not get through.
    QHash<qint64, QString> syncReasons;
    bool isLoading = false;
    std::optional<QString> error;

    bool operator==(const UnsyncedSellsState&) const = default;
    QString toString() const;
};

// The sales that exist only here or carry local changes not yet sent, each
// with the status of its queued operation. The list follows the store: any
// committed write to the local sales or the operation queue reloads it, so a
// sale the server took over (or that was sent by any other path) leaves it.
class UnsyncedSellsNotifier : public Notifier<UnsyncedSellsState>
{
    Q_OBJECT
public:
    // Keeps its own copy of the repository (a handful of references to the tables).
    explicit UnsyncedSellsNotifier(UnsyncedSellsRepository repository);
    ~UnsyncedSellsNotifier() override;

    // Never throws: a failure goes into `error`, the previous list stays.
    QCoro::Task<void> loadUnsyncedSells();
    // The same for whoever does not await it (the provider as it builds the
    // notifier, a sale just saved): held until it ends.
    void reload() { calls_.start(loadUnsyncedSells()); }
    void updateSyncStatus(qint64 localId, SyncStatus status);
    void removeSellLocally(qint64 localId);

private:
    UnsyncedSellsRepository repository_;
    // Gathers the writes of one burst (a replay touches the sale and its queue
    // row in separate transactions) into one reload.
    QTimer storeChanged_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};
