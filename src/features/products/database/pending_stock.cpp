#include "features/products/database/pending_stock.h"

#include "core/database/connection.h"

#include <QDateTime>

namespace {

thread_local const StockMoveOwner* currentOwner = nullptr;

const QString kQueueTable = QStringLiteral("queued_operations_table");

// An open operation of the owner of the move row named `move`.
QString openOperationOf(const QString& move)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM queued_operations_table q WHERE q.entity_type = %1.entity_type AND "
                          "q.local_entity_id = %1.local_entity_id AND q.status IN ('pending', 'processing', 'failed'))")
        .arg(move);
}

QString openOperationOfMove() { return openOperationOf(QStringLiteral("m")); }

// A write and the operation it queues are one transaction, far shorter than
// this: a move older than it whose record has no open operation belongs to
// no write still running.
constexpr qint64 kWriteSeconds = 60;

} // namespace

StockMoveOwner::StockMoveOwner(Connection& c, QString entityType, qint64 localEntityId)
    : previous_(currentOwner), entityType_(std::move(entityType)), localEntityId_(localEntityId)
{
    if (c.tableExists(kQueueTable))
        c.execute(QStringLiteral("DELETE FROM pending_stock_moves AS m WHERE m.entity_type = ? AND m.local_entity_id = ? "
                                 "AND m.recorded_at < ? AND NOT ")
                      + openOperationOfMove(),
                  {entityType_, localEntityId_, QDateTime::currentSecsSinceEpoch() - kWriteSeconds});
    currentOwner = this;
}

StockMoveOwner::~StockMoveOwner() { currentOwner = previous_; }

const StockMoveOwner* StockMoveOwner::current() { return currentOwner; }

namespace pending_stock {

void record(Connection& c, qint64 variationLocalId, qint64 locationId, double quantity)
{
    const StockMoveOwner* owner = currentOwner;
    if (!owner || quantity == 0.0)
        return;
    Statement& s = c.cached(QStringLiteral("INSERT INTO pending_stock_moves (entity_type, local_entity_id, "
                                           "variation_local_id, location_id, quantity, recorded_at) VALUES (?, ?, ?, ?, ?, ?)"));
    s.bindAll({owner->entityType(), owner->localEntityId(), variationLocalId, locationId, quantity,
               QDateTime::currentSecsSinceEpoch()});
    s.exec();
}

bool forgetSentMoves(Connection& c)
{
    if (!c.tableExists(kQueueTable))
        return false;
    // Every write before this one is committed: a move whose record has no
    // open operation is in the server's stock, or was never queued.
    c.execute(QStringLiteral("DELETE FROM pending_stock_moves AS m WHERE NOT ") + openOperationOfMove());
    return true;
}

QHash<Key, double> unsentMoves(Connection& c)
{
    QHash<Key, double> moves;
    if (!forgetSentMoves(c))
        return moves;
    c.forEachRow(QStringLiteral("SELECT variation_local_id, location_id, SUM(quantity) FROM pending_stock_moves "
                                "GROUP BY variation_local_id, location_id"),
                 {}, [&](Statement& s) {
                     if (s.real(2) != 0.0)
                         moves.insert({s.int64(0), s.int64(1)}, s.real(2));
                 });
    return moves;
}

QStringList tableStatements()
{
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS pending_stock_moves (id INTEGER PRIMARY KEY, entity_type TEXT NOT "
                           "NULL, local_entity_id INTEGER NOT NULL, variation_local_id INTEGER NOT NULL, location_id "
                           "INTEGER NOT NULL, quantity REAL NOT NULL, recorded_at INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS pending_stock_moves_owner_idx ON pending_stock_moves "
                           "(entity_type, local_entity_id)")};
}

QString resetCondition()
{
    return QStringLiteral("NOT ") + openOperationOf(QStringLiteral("pending_stock_moves"));
}

} // namespace pending_stock
