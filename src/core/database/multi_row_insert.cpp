/*
 * Gathers values in one flat list and writes them as multi-row inserts. Full batches reuse a
 * statement prepared on first need, while flush prepares a shorter one for what remains. Both end
 * in write, which binds the list, empties it and executes.
 */
#include "core/database/multi_row_insert.h"

#include "core/database/connection.h"
#include "core/database/database_exception.h"

// The parameter limit can lower the batch size: with 400 columns, 32766 / 400 gives 81, so a
// requested 100 rows becomes 81.
MultiRowInsert::MultiRowInsert(Connection& c, QString head, int columns, int rowsPerStatement)
    : c_(c), head_(std::move(head)), columns_(std::max(1, columns)),
      // SQLite takes at most 32766 parameters in one statement.
      rowsPerStatement_(std::clamp(rowsPerStatement, 1, 32766 / std::max(1, columns)))
{
    pending_.reserve(qsizetype(columns_) * rowsPerStatement_);
}

// For 3 columns and 2 rows the head is followed by " (?, ?, ?), (?, ?, ?)".
QString MultiRowInsert::sqlFor(int rows) const
{
    QString row = QStringLiteral("(?");
    for (int i = 1; i < columns_; ++i)
        row += QStringLiteral(", ?");
    row += QLatin1Char(')');
    QString sql = head_;
    sql.reserve(head_.size() + rows * (row.size() + 2));
    for (int i = 0; i < rows; ++i) {
        sql += i == 0 ? QStringLiteral(" ") : QStringLiteral(", ");
        sql += row;
    }
    return sql;
}

void MultiRowInsert::checkRow(size_t values) const
{
    // Runs before add appends anything, so the list holds whole rows and flush can divide its size
    // by the column count.
    if (qsizetype(values) != columns_)
        throw DataException(QStringLiteral("A row of %1 values for an insert of %2 columns.").arg(values).arg(columns_));
}

void MultiRowInsert::writeFull()
{
    if (!full_)
        full_.emplace(c_.prepare(sqlFor(rowsPerStatement_)));
    write(*full_);
}

void MultiRowInsert::flush()
{
    const int rows = int(pending_.size() / columns_);
    if (rows == 0)
        return;
    if (rows == rowsPerStatement_ && full_) {
        write(*full_);
        return;
    }
    Statement tail = c_.prepare(sqlFor(rows));
    write(tail);
}

void MultiRowInsert::write(Statement& s)
{
    s.reset();
    s.bindAll(pending_);
    // Cleared first: a failed write leaves nothing to be written again.
    pending_.clear();
    s.exec();
    s.reset();
    s.clearBindings();
}
