#pragma once

#include "core/database/sql_value.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement of the worker's connection. Used only on the
// database worker, through Connection. Parameters are numbered from 1,
// result columns from 0.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    void bindNull(int index);
    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, qint64(value)); }
    void bind(int index, bool value) { bind(index, qint64(value ? 1 : 0)); }
    void bind(int index, double value);
    void bind(int index, const QString& value);
    void bind(int index, const QByteArray& value);
    void bind(int index, const QDateTime& value); // whole seconds; invalid binds null
    void bind(int index, const SqlValue& value);
    void bindAll(const SqlArgs& args, int firstIndex = 1);

    // Runs one step: true while it yields a row.
    bool step();
    // Runs to the end and answers the rows changed.
    int exec();
    // Ready for another run; bindings are kept until clearBindings().
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    SqlValue value(int column) const;

    int parameterCount() const;
    QString sql() const { return sql_; }
    sqlite3_stmt* handle() const { return stmt_; }

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};
