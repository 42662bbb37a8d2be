#pragma once

#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/table.h"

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

// The server took the row: it gets the server's id and nothing is left to send.
template <class Row, class Comp>
int markAsSynced(Connection& c, const Table<Row, Comp>& table, qint64 localId, qint64 serverId)
{
    Comp comp;
    comp.serverId = std::optional<qint64>(serverId);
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

} // namespace local_first
