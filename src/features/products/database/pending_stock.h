#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>

class Connection;

// Stock moved here by records the server has not received yet (a purchase,
// an adjustment, a transfer, a sale made offline). The server's stock does
// not hold these moves until their queued operations are sent, so a download
// that stores the server's figure adds them back: the local stock is always
// the server's plus what is still to be sent, and equal to the server's once
// the queue is empty.
//
// A stock write counts as such a move while a StockMoveOwner names the
// record it is made for (one owner for the whole write, in the transaction
// that queues the record's operation); the moves count while one of the
// record's queued operations is open, and are forgotten after.
class StockMoveOwner
{
public:
    // Forgets earlier moves of a record none of whose operations is open
    // (they are in the server's stock already, or were never queued).
    StockMoveOwner(Connection& c, QString entityType, qint64 localEntityId);
    ~StockMoveOwner();
    StockMoveOwner(const StockMoveOwner&) = delete;
    StockMoveOwner& operator=(const StockMoveOwner&) = delete;

    // The owner of the stock writes running on this thread, if any.
    static const StockMoveOwner* current();
    const QString& entityType() const { return entityType_; }
    qint64 localEntityId() const { return localEntityId_; }

private:
    const StockMoveOwner* previous_;
    QString entityType_;
    qint64 localEntityId_;
};

namespace pending_stock {

// (variation local id, location id)
using Key = std::pair<qint64, qint64>;

// Records a stock move of the current owner (none: nothing is recorded).
void record(Connection& c, qint64 variationLocalId, qint64 locationId, double quantity);

// Drops the moves of records none of whose operations is open (they are in
// the server's stock, or were never queued); false when there is no queue.
bool forgetSentMoves(Connection& c);

// What the unsent records add to (or take from) each variation's stock at
// each location. Moves of records with no open operation are dropped first.
QHash<Key, double> unsentMoves(Connection& c);

// The table of the moves.
QStringList tableStatements();

// The reset at sign-out keeps the moves of records still to be sent.
QString resetCondition();

} // namespace pending_stock
