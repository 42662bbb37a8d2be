#pragma once

#include "core/database/booked_copy.h"
#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/table.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

// Row operations shared by the tables whose rows are downloaded from the
// server and also made, changed or deleted here first and sent later: the row
// types have `localId` and `serverId`, the companions `serverId`, `needsSync`
// and `isDeletedLocally`. Each runs on the database worker's connection.
namespace local_first {

// A row made here: stored as needing sync whatever the companion says; answers the stored row.
template <class Row, class Comp>
Row insertLocal(Connection& c, const Table<Row, Comp>& table, Comp comp)
{
    comp.needsSync = true;
    table.validateInsert(comp);
    const qint64 localId = table.insert(c, comp);
    return *table.selectOne(c, Query(table.col(&Row::localId) == localId));
}

// A change made here, to be sent; answers the rows changed.
template <class Row, class Comp>
int updateLocal(Connection& c, const Table<Row, Comp>& table, qint64 localId, Comp comp)
{
    comp.needsSync = true;
    return table.update(c, comp, table.col(&Row::localId) == localId);
}

// Deleted here: kept, hidden, until the server has been told.
template <class Row, class Comp>
int markForDeletion(Connection& c, const Table<Row, Comp>& table, qint64 localId)
{
    Comp comp;
    comp.needsSync = true;
    comp.isDeletedLocally = true;
    return table.update(c, comp, table.col(&Row::localId) == localId);
}

// A deletion the server refused: the row is shown again, with nothing left to send.
template <class Row, class Comp>
int restoreDeleted(Connection& c, const Table<Row, Comp>& table, qint64 localId)
{
    Comp comp;
    comp.isDeletedLocally = false;
    comp.needsSync = false;
    return table.update(c, comp, table.col(&Row::localId) == localId);
}

// The server took the row: it gets the server's id and nothing is left to send.
// When the answer to its create was lost, or a download ran while it was on
// its way, that download may have stored the server's copy meanwhile, as a
// row of its own: that copy merges into this row (booked_copy::markBooked),
// or the id would be held twice (and the replay fail for ever on the unique
// index). Call it inside a transaction.
template <class Row, class Comp>
int markAsSynced(Connection& c, const Table<Row, Comp>& table, qint64 localId, qint64 serverId, const QString& entityType)
{
    int changed = 0;
    booked_copy::RecordLinks links;
    links.table = table.name();
    links.entityType = entityType;
    booked_copy::markBooked(c, links, localId, serverId, [&] {
        Comp comp;
        comp.serverId = std::optional<qint64>(serverId);
        comp.needsSync = false;
        changed = table.update(c, comp, table.col(&Row::localId) == localId);
    });
    return changed;
}

// Whether a row stored before the one of `localId` was made holds `serverId`:
// that record was here before, so it is not the row's own create booked with
// its answer lost (a copy stored later may be; see markAsSynced).
template <class Row, class Comp>
bool heldByEarlierRow(Connection& c, const Table<Row, Comp>& table, qint64 serverId, qint64 localId)
{
    return !table.select(c, Query(table.col(&Row::serverId) == serverId && table.col(&Row::localId) < localId).limit(1)).isEmpty();
}

// The row of a local id, or none.
template <class Row, class Comp>
std::optional<Row> byLocalId(Connection& c, const Table<Row, Comp>& table, qint64 localId)
{
    return table.selectOne(c, Query(table.col(&Row::localId) == localId));
}

// Gone for good; answers the rows deleted.
template <class Row, class Comp>
int deleteByLocalId(Connection& c, const Table<Row, Comp>& table, qint64 localId)
{
    return table.deleteWhere(c, table.col(&Row::localId) == localId);
}

// The server has the row's latest change; its server id stays as it is.
template <class Row, class Comp>
int clearNeedsSync(Connection& c, const Table<Row, Comp>& table, qint64 localId)
{
    Comp comp;
    comp.needsSync = false;
    return table.update(c, comp, table.col(&Row::localId) == localId);
}

// The row of a server id, or none; throws DataException when several match.
template <class Row, class Comp>
std::optional<Row> singleByServerId(Connection& c, const Table<Row, Comp>& table, qint64 serverId)
{
    const QList<Row> rows = table.select(c, Query(table.col(&Row::serverId) == serverId).limit(2));
    if (rows.size() > 1)
        throw DataException(QStringLiteral("Too many elements"));
    return rows.isEmpty() ? std::nullopt : std::optional<Row>(rows.first());
}

// The rows of these server ids, in slices that stay under SQLite's limit on parameters.
template <class Row, class Comp>
QList<Row> byServerIds(Connection& c, const Table<Row, Comp>& table, const QList<qint64>& serverIds)
{
    constexpr qsizetype kIdsPerStatement = 500;
    QList<Row> rows;
    for (qsizetype i = 0; i < serverIds.size(); i += kIdsPerStatement)
        rows += table.select(c, Query(table.col(&Row::serverId).in(serverIds.mid(i, kIdsPerStatement))));
    return rows;
}

// The download's writer, run inside the caller's transaction once the server's
// list has arrived: every row of `inScope` that the server no longer lists and
// that carries no unsent change goes; each downloaded row is stored under its
// server id, keeping the local id of the row that already has it. A row with
// an unsent change (needs_sync set, or its local id in `keep`, the rows whose
// queued operation has not reached the server) is left as it stands: the
// download neither overwrites its edit nor brings back a row deleted here.
// Answers the rows written.
template <class Row, class Comp>
int replaceSynced(Connection& c, const Table<Row, Comp>& table, const QList<Comp>& downloaded, const QSet<qint64>& keep,
                  const std::function<bool(const Row&)>& inScope = {})
{
    const QList<Row> existing = table.select(c);
    QHash<qint64, Row> byServerId;
    QSet<qint64> listed;
    for (const Comp& comp : downloaded)
        if (comp.serverId.present() && comp.serverId.value())
            listed.insert(*comp.serverId.value());
    const auto isUnsent = [&keep](const Row& row) { return row.needsSync || keep.contains(row.localId); };
    for (const Row& row : existing) {
        if (row.serverId)
            byServerId.insert(*row.serverId, row);
        const bool scoped = !inScope || inScope(row);
        if (scoped && !isUnsent(row) && !(row.serverId && listed.contains(*row.serverId)))
            table.deleteWhere(c, table.col(&Row::localId) == row.localId);
    }
    int written = 0;
    for (const Comp& comp : downloaded) {
        const std::optional<qint64> serverId = comp.serverId.present() ? comp.serverId.value() : std::nullopt;
        const auto it = serverId ? byServerId.constFind(*serverId) : byServerId.constEnd();
        if (it != byServerId.constEnd()) {
            if (isUnsent(*it))
                continue;
            table.update(c, comp, table.col(&Row::localId) == it->localId);
        } else {
            table.validateInsert(comp);
            table.insert(c, comp);
        }
        ++written;
    }
    return written;
}

} // namespace local_first
