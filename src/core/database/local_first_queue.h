#pragma once

#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"

#include <QString>

#include <optional>

// The offline-first writes of the master-data repositories: a row and the
// queued operation that tells the server about it, written in the caller's
// transaction. `Dao` offers the static ...In(Connection&, ...) writes
// (insertLocalIn, byLocalIdIn, deleteIn, markForDeletionIn) of
// local_first_rows.h's row types.
namespace local_first {

// A row made here, with its queued create carrying `payload`; answers the
// stored row.
template <class Dao, class Comp>
auto insertQueuedIn(Connection& c, const Comp& comp, const QString& entity, const QString& createOp, const QString& payload)
{
    const auto stored = Dao::insertLocalIn(c, comp);
    QueuedOperationDao::addOperationIn(
        c, QueuedOperationsTableCompanion::insert(createOp, entity, stored.localId, std::optional<QString>(payload)));
    return stored;
}

struct QueuedDelete
{
    QString entity;
    QString deleteOp;
    // Logged with the local id when the row never reached the server.
    QString offlineOnlyLog;
    // Whether a stored server id below 1 counts as none.
    bool belowOneIsNone = false;
};

// A row the server never had goes at once, with its queued operations;
// answers false. A row the server has is hidden and its delete queued under
// its server id; answers true.
template <class Dao>
bool deleteOrQueueIn(Connection& c, qint64 localId, const QueuedDelete& d)
{
    const auto row = Dao::byLocalIdIn(c, localId);
    if (!row || !row->serverId || (d.belowOneIsNone && *row->serverId < 1)) {
        logger().info(d.offlineOnlyLog.arg(localId));
        QueuedOperationDao::deleteOperationsIn(c, d.entity, localId);
        Dao::deleteIn(c, localId);
        return false;
    }
    Dao::markForDeletionIn(c, localId);
    QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(
                                              d.deleteOp, d.entity, localId, {},
                                              std::optional<QString>(QString::number(*row->serverId))));
    return true;
}

} // namespace local_first
