#include "core/database/connection.h"

#include "core/database/data_reset.h"
#include "core/database/database_exception.h"
#include "core/utils/private_files.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cstring>
#include <set>
#include <string>

namespace {
constexpr int kStatementCacheLimit = 512;

// The engine's memory statistics take a process-wide lock around every
// allocation, and nothing here reads them. Only possible before the engine
// starts (the first connection opened); later it is refused and changes nothing.
bool memoryStatisticsOff()
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
}
} // namespace

struct Connection::Impl {
    explicit Impl(const QString& path)
        : db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX)
    {
    }

    SQLite::Database db;
    QHash<QString, std::shared_ptr<Statement>> cache;

    // Tables written by the open transaction (names as the engine reports them).
    std::vector<std::string> written;
    std::vector<std::string> deleted;
    QSet<QString> marked;
    QHash<QString, QStringList> followers;
    std::vector<QStringList> committed;
    // Authorizer calls since the current statement began to compile.
    int authorizations = 0;

    static void remember(std::vector<std::string>& list, const char* table)
    {
        // Bulk writes hit one table many times in a row: check the last one first.
        if (!list.empty() && std::strcmp(list.back().c_str(), table) == 0)
            return;
        for (const std::string& t : list)
            if (t == table)
                return;
        list.emplace_back(table);
    }

    void clearPending()
    {
        written.clear();
        deleted.clear();
        marked.clear();
    }

    void takePending()
    {
        QStringList tables;
        auto add = [&](const QString& t) {
            if (!tables.contains(t))
                tables.append(t);
        };
        for (const std::string& t : written)
            add(QString::fromStdString(t));
        for (const QString& t : std::as_const(marked))
            add(t);
        for (const std::string& t : deleted)
            for (const QString& child : followers.value(QString::fromStdString(t)))
                add(child);
        clearPending();
        if (!tables.isEmpty())
            committed.push_back(std::move(tables));
    }
};

namespace {
// A database in a file of its own (not in memory, not a URI).
bool isPlainFile(const QString& path)
{
    return !path.isEmpty() && path != QLatin1String(":memory:") && !path.startsWith(QLatin1String("file:"));
}

// The database and the journal files SQLite keeps beside it, for this user only.
void keepPrivate(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        private_files::tighten(path + QLatin1String(suffix));
}
} // namespace

Connection::Connection(const QString& path) : path_(path)
{
    [[maybe_unused]] static const bool statisticsOff = memoryStatisticsOff();
    // Made 0600 before SQLite opens it: SQLite gives the write-ahead log and
    // its index the mode of the database file, so they are private as well.
    // Files of an older run that are wider are narrowed first.
    if (isPlainFile(path)) {
        private_files::prepareFile(path);
        keepPrivate(path);
    }
    try {
        d_ = std::make_unique<Impl>(path);
    } catch (const SQLite::Exception& e) {
        throw DatabaseException(QStringLiteral("Cannot open the local database at %1: %2")
                                    .arg(path, QString::fromUtf8(e.what())),
                                e.getErrorCode(), e.getExtendedErrorCode());
    }
    sqlite3* h = d_->db.getHandle();
    executeScript(QStringLiteral("PRAGMA journal_mode=WAL;"));
    if (isPlainFile(path))
        keepPrivate(path);
    executeScript(QStringLiteral("PRAGMA busy_timeout=30000;"));
    executeScript(QStringLiteral("PRAGMA synchronous=NORMAL;"));
    // A catalogue of many thousand products is a file of a hundred megabytes
    // and more; the default page cache of 2 MB makes every search walk the disk
    // cache again.
    executeScript(QStringLiteral("PRAGMA cache_size=-32768;"));
    sqlite3_update_hook(h, &Connection::onUpdate, this);
    sqlite3_commit_hook(h, &Connection::onCommit, this);
    sqlite3_rollback_hook(h, &Connection::onRollback, this);
    sqlite3_set_authorizer(h, &Connection::onAuthorize, this);
}

Connection::~Connection()
{
    DataReset::detach(*this);
    if (!d_)
        return;
    sqlite3* h = d_->db.getHandle();
    sqlite3_update_hook(h, nullptr, nullptr);
    sqlite3_commit_hook(h, nullptr, nullptr);
    sqlite3_rollback_hook(h, nullptr, nullptr);
    sqlite3_set_authorizer(h, nullptr, nullptr);
    d_->cache.clear(); // statements go before the connection
}

sqlite3* Connection::handle() const { return d_->db.getHandle(); }

int Connection::execute(const QString& sql, const SqlArgs& args)
{
    Statement& s = cached(sql);
    s.bindAll(args);
    return s.exec();
}

void Connection::executeScript(const QString& sql)
{
    char* error = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    d_->authorizations = 0;
    const int rc = sqlite3_exec(handle(), utf8.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DatabaseException(message, rc & 0xff, sqlite3_extended_errcode(handle()));
    }
}

QList<SqlRow> Connection::select(const QString& sql, const SqlArgs& args)
{
    Statement& s = cached(sql);
    s.bindAll(args);
    QList<SqlRow> rows;
    QStringList columns;
    const int n = s.columnCount();
    for (int i = 0; i < n; ++i)
        columns.append(s.columnName(i));
    while (s.step()) {
        SqlRow row;
        row.columns = columns;
        row.values.reserve(n);
        for (int i = 0; i < n; ++i)
            row.values.append(s.value(i));
        rows.append(std::move(row));
    }
    s.reset();
    return rows;
}

std::optional<SqlValue> Connection::scalar(const QString& sql, const SqlArgs& args)
{
    Statement& s = cached(sql);
    s.bindAll(args);
    std::optional<SqlValue> result;
    if (s.step())
        result = s.value(0);
    s.reset();
    return result;
}

void Connection::forEachRow(const QString& sql, const SqlArgs& args, const std::function<void(Statement&)>& onRow)
{
    Statement s = prepare(sql); // own statement: the callback may run other queries
    s.bindAll(args);
    while (s.step())
        onRow(s);
}

Statement& Connection::cached(const QString& sql)
{
    auto it = d_->cache.find(sql);
    if (it != d_->cache.end()) {
        Statement& s = *it.value();
        s.reset();
        s.clearBindings();
        return s;
    }
    if (d_->cache.size() >= kStatementCacheLimit) {
        // Drop the idle statements; one still stepping through rows stays.
        for (auto i = d_->cache.begin(); i != d_->cache.end();) {
            if (sqlite3_stmt_busy(i.value()->handle()))
                ++i;
            else
                i = d_->cache.erase(i);
        }
    }
    d_->authorizations = 0;
    auto statement = std::make_shared<Statement>(handle(), sql);
    Statement& s = *statement;
    d_->cache.insert(sql, std::move(statement));
    return s;
}

Statement Connection::prepare(const QString& sql)
{
    d_->authorizations = 0;
    return Statement(handle(), sql);
}

qint64 Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(handle()); }

int Connection::changes() const { return sqlite3_changes(handle()); }

bool Connection::inTransaction() const { return depth_ > 0 || !sqlite3_get_autocommit(handle()); }

void Connection::begin()
{
    if (depth_ == 0)
        executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    else
        executeScript(QStringLiteral("SAVEPOINT pos_sp%1").arg(depth_));
    ++depth_;
}

void Connection::commit()
{
    if (depth_ == 0)
        throw DatabaseException(QStringLiteral("The transaction was already rolled back."));
    if (depth_ == 1) {
        executeScript(QStringLiteral("COMMIT")); // on failure rollback() ends it
        depth_ = 0;
    } else {
        executeScript(QStringLiteral("RELEASE pos_sp%1").arg(depth_ - 1));
        --depth_;
    }
}

void Connection::rollback()
{
    if (depth_ == 0)
        return;
    if (sqlite3_get_autocommit(handle())) {
        // The engine already ended the whole transaction (I/O error, full disk, ...).
        depth_ = 0;
        d_->clearPending();
        return;
    }
    try {
        if (depth_ == 1) {
            executeScript(QStringLiteral("ROLLBACK"));
        } else {
            executeScript(QStringLiteral("ROLLBACK TO pos_sp%1").arg(depth_ - 1));
            executeScript(QStringLiteral("RELEASE pos_sp%1").arg(depth_ - 1));
        }
    } catch (const DatabaseException&) {
        // Nothing more can be done here; the original failure is what propagates.
    }
    if (depth_ == 1 || sqlite3_get_autocommit(handle()))
        depth_ = 0;
    else
        --depth_;
}

void Connection::markTablesChanged(const QStringList& tables)
{
    for (const QString& t : tables)
        d_->marked.insert(t);
    if (!inTransaction())
        d_->takePending();
}

bool Connection::tableExists(const QString& table)
{
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
        .has_value();
}

bool Connection::hasTable(const QString& table)
{
    const QByteArray name = table.toUtf8();
    if (sqlite3_table_column_metadata(handle(), "main", name.constData(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr)
        == SQLITE_OK)
        return true;
    // Missing, or the schema could not be read: the query tells which (and
    // throws for the latter).
    return tableExists(table);
}

bool Connection::indexExists(const QString& index)
{
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {index})
        .has_value();
}

QStringList Connection::columnNames(const QString& table)
{
    QStringList names;
    for (const SqlRow& row : select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        names.append(row.at(0).toString());
    return names;
}

int Connection::userVersion()
{
    return int(scalar(QStringLiteral("PRAGMA user_version")).value_or(SqlValue(0)).toInt64());
}

void Connection::setUserVersion(int version)
{
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

std::vector<QStringList> Connection::takeCommittedChanges()
{
    std::vector<QStringList> out;
    out.swap(d_->committed);
    return out;
}

void Connection::setDeleteFollowers(QHash<QString, QStringList> followers) { d_->followers = std::move(followers); }

int Connection::onCommit(void* self)
{
    static_cast<Connection*>(self)->d_->takePending();
    return 0; // let the commit go on
}

void Connection::onRollback(void* self) { static_cast<Connection*>(self)->d_->clearPending(); }

void Connection::onUpdate(void* self, int op, const char*, const char* table, long long)
{
    Impl& d = *static_cast<Connection*>(self)->d_;
    Impl::remember(d.written, table);
    if (op == SQLITE_DELETE)
        Impl::remember(d.deleted, table);
}

int Connection::onAuthorize(void* self, int action, const char* table, const char*, const char*, const char*)
{
    // A DELETE without WHERE would empty the table in one sweep, unseen by the
    // update hook. Answering IGNORE to a DELETE statement's own authorization
    // keeps the delete but makes the engine remove row by row, so the change
    // streams hear of it. Only the first authorization of a statement is
    // answered so: DROP TABLE also asks about deleting the table (after asking
    // about the schema table), and IGNORE there would silently skip the drop.
    Impl& d = *static_cast<Connection*>(self)->d_;
    const bool first = d.authorizations++ == 0;
    if (first && action == SQLITE_DELETE && table && std::strncmp(table, "sqlite_", 7) != 0)
        return SQLITE_IGNORE;
    return SQLITE_OK;
}
