#pragma once

#include "core/database/sql_value.h"
#include "core/database/statement.h"

#include <QString>

#include <optional>

class Connection;

// Rows of one insert gathered and written many to a statement
// (`INSERT ... VALUES (?, ?), (?, ?), ...`): one statement run per hundred
// rows or so instead of one per row, which is most of a single-row insert's
// cost in a bulk write. The rows are written in the order they were added,
// so they get the same row ids as one insert per row would give them.
//
// Nothing is written before flush() (or a full set of rows): a caller that
// reads the table in between flushes first. The destructor does not flush
// (a write that failed half-way must not go on).
class MultiRowInsert
{
public:
    // `head` is the statement up to its VALUES (e.g. "INSERT OR REPLACE INTO
    // t (a, b) VALUES"), `columns` the values of each row.
    MultiRowInsert(Connection& c, QString head, int columns, int rowsPerStatement = 100);

    // One row: exactly `columns` values.
    template <class... Values>
    void add(const Values&... row)
    {
        checkRow(sizeof...(Values));
        (pending_.emplaceBack(row), ...);
        if (pending_.size() >= qsizetype(columns_) * rowsPerStatement_)
            writeFull();
    }
    void flush();

private:
    void checkRow(size_t values) const;
    void writeFull();
    QString sqlFor(int rows) const;
    void write(Statement& s);

    Connection& c_;
    QString head_;
    int columns_;
    int rowsPerStatement_;
    SqlArgs pending_;
    std::optional<Statement> full_;
};
