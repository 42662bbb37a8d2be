#pragma once

#include "core/database/app_database.h"
#include "core/database/queued_operation.h"
#include "features/sell/database/sell_lines_table.h"
#include "features/sell/database/sells_table.h"

#include <QCoroTask>
#include <QList>

// The writes of the sales returns over the local sales tables that must hold
// together: a return made here and its queued operation, and a replayed
// return taking over the server's copy.
class SellReturnDao
{
public:
    explicit SellReturnDao(AppDatabase& db) : db_(db) {}

    // The return row, its lines and the queued operation for it (its local
    // entity id set to the new row) in one transaction; answers the local id.
    QCoro::Task<qint64> insertReturnWithQueuedOperation(SellsTableCompanion sale, QList<SellLinesTableCompanion> lines,
                                                        QueuedOperationsTableCompanion operation);

    // After a replay: the local return `localId` becomes the server's copy
    // (`sale` carries the server id; its lines replace the local ones). When a
    // copy of that server return is already stored (a download came first),
    // the local row goes and the stored copy is updated instead. Answers the
    // local id that now holds the return.
    QCoro::Task<qint64> adoptServerReturn(qint64 localId, SellsTableCompanion sale, QList<SellLinesTableCompanion> lines);

    // The local row holding the server's return `serverId`, if one does.
    QCoro::Task<std::optional<qint64>> localIdOfServerReturn(qint64 serverId);

    // The customer's local id of a stored return row, if the row exists.
    QCoro::Task<std::optional<qint64>> customerOfReturn(qint64 localId);

private:
    AppDatabase& db_;
};
