#pragma once

#include "core/database/sql_value.h"
#include "core/database/statement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

struct sqlite3;

// The one SQLite connection of the process. It lives on the database worker
// and is handed to the functions given to AppDatabase::run / transaction;
// never keep it beyond such a call, never use it from another thread.
//
// User input goes into SQL only as bound parameters (SqlArgs).
class Connection
{
public:
    // Opens (creating when missing) the file and issues the three pragmas of
    // the local database. Throws DatabaseException when the file cannot be opened.
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString path() const { return path_; }

    // One statement with bound parameters; answers the rows changed.
    int execute(const QString& sql, const SqlArgs& args = {});
    // Several statements without parameters (schema scripts).
    void executeScript(const QString& sql);

    // Rows of a query, each with its column names.
    QList<SqlRow> select(const QString& sql, const SqlArgs& args = {});
    // The first column of the first row; nullopt when there is no row.
    std::optional<SqlValue> scalar(const QString& sql, const SqlArgs& args = {});
    // Calls `onRow` for each row of the query, reading the current row of the statement.
    void forEachRow(const QString& sql, const SqlArgs& args, const std::function<void(Statement&)>& onRow);

    // A prepared statement kept for reuse, reset and with its bindings cleared.
    Statement& cached(const QString& sql);
    // A fresh prepared statement owned by the caller.
    Statement prepare(const QString& sql);

    qint64 lastInsertRowId() const;
    int changes() const;

    // Runs `fn` inside a transaction: BEGIN IMMEDIATE ... COMMIT at the outer
    // level, a savepoint when one is already open. An exception rolls the
    // transaction (or savepoint) back and propagates.
    template <class F>
    auto transaction(F&& fn) -> std::invoke_result_t<F&>
    {
        begin();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                fn();
                commit();
            } else {
                auto result = fn();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    bool inTransaction() const;

    // Adds tables to the change set of the current (or next) commit, for
    // writes that the engine's hooks cannot see.
    void markTablesChanged(const QStringList& tables);

    // Schema helpers.
    bool tableExists(const QString& table);
    // The same answer (for a name as the schema writes it) without a
    // statement, from the schema the engine keeps in memory, for lookups that
    // ask at every call: it follows at once what this connection creates,
    // drops or rolls back, and what another connection did at this one's next
    // statement. A table not found there is looked for in the file as
    // tableExists does.
    bool hasTable(const QString& table);
    bool indexExists(const QString& index);
    QStringList columnNames(const QString& table);
    int userVersion();
    void setUserVersion(int version);

    // Change collection: the tables written by each committed transaction, in
    // commit order. A rolled-back transaction contributes nothing.
    std::vector<QStringList> takeCommittedChanges();
    // Tables whose rows a delete in the key table also concerns (child tables).
    void setDeleteFollowers(QHash<QString, QStringList> followers);

    // The raw handle, for engine features this class does not cover.
    sqlite3* handle() const;

private:
    void begin();
    void commit();
    void rollback();

    struct Hooks;
    static int onCommit(void* self);
    static void onRollback(void* self);
    static void onUpdate(void* self, int op, const char* dbName, const char* table, long long rowid);
    static int onAuthorize(void* self, int action, const char* a, const char* b, const char* c, const char* d);

    struct Impl;
    std::unique_ptr<Impl> d_;
    QString path_;
    int depth_ = 0;
};
