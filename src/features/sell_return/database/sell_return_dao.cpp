/*
 * Stores and looks up sales returns in the same local tables as sales, leaving the writing of rows
 * and lines to SellDao's static helpers. The two writers each hand one lambda to a transaction, so
 * its steps hold or fail together, while the two lookups run a single select and answer none when
 * no row matches.
 */
#include "features/sell_return/database/sell_return_dao.h"

#include "core/database/connection.h"
#include "features/sell/database/sell_dao.h"

QCoro::Task<qint64> SellReturnDao::insertReturnWithQueuedOperation(SellsTableCompanion sale, QList<SellLinesTableCompanion> lines,
                                                                    QueuedOperationsTableCompanion operation)
{
    auto work = [](Connection& c, const SellsTableCompanion& s, const QList<SellLinesTableCompanion>& l,
                   QueuedOperationsTableCompanion op) {
        const qint64 localId = SellDao::insertSellWithLinesIn(c, s, l);
        // The row goes in first because the queued operation has to carry its new id; `op` is the
        // lambda's own copy, so the caller's operation stays as it was.
        op.localEntityId = localId;
        queuedOperationsTable.insert(c, op);
        return localId;
    };
    co_return co_await db_.transaction(work, sale, lines, operation);
}

QCoro::Task<qint64> SellReturnDao::adoptServerReturn(qint64 localId, SellsTableCompanion sale, QList<SellLinesTableCompanion> lines)
{
    auto work = [localId](Connection& c, const SellsTableCompanion& s, const QList<SellLinesTableCompanion>& l) {
        const qint64 serverId = *s.serverId.value();
        const auto stored = sellsTable.selectOne(c, Query(sellsTable.col(&SellDbEntity::serverId) == serverId));
        // Local return 7 adopting server id 50: if row 3 already holds 50, row 7 is deleted; if no
        // row does, or row 7 itself does, row 7 is kept and marked.
        if (stored && stored->localId != localId) {
            SellDao::deleteSellRowsIn(c, {localId});
        } else {
            // The mark comes before the upsert, so in both branches the row to keep already bears
            // the server id by then.
            SellsTableCompanion mark;
            mark.serverId = std::optional<qint64>(serverId);
            sellsTable.update(c, mark, sellsTable.col(&SellDbEntity::localId) == localId);
        }
        return SellDao::upsertSellWithLinesIn(c, s, l, true).localId;
    };
    co_return co_await db_.transaction(work, sale, lines);
}

QCoro::Task<std::optional<qint64>> SellReturnDao::customerOfReturn(qint64 localId)
{
    auto query = [localId](Connection& c) -> std::optional<qint64> {
        const auto row = sellsTable.selectOne(c, Query(sellsTable.col(&SellDbEntity::localId) == localId));
        if (!row)
            return std::nullopt;
        return row->contactLocalId;
    };
    co_return co_await db_.run(query);
}

QCoro::Task<std::optional<qint64>> SellReturnDao::localIdOfServerReturn(qint64 serverId)
{
    auto query = [serverId](Connection& c) -> std::optional<qint64> {
        const auto row = sellsTable.selectOne(c, Query(sellsTable.col(&SellDbEntity::serverId) == serverId));
        if (!row)
            return std::nullopt;
        return row->localId;
    };
    co_return co_await db_.run(query);
}
