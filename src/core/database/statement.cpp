/*
 * Wraps one SQLite prepared statement: it compiles the text, binds parameters, steps through rows,
 * reads columns and finalizes the handle. A run goes from binding through step or exec to the
 * column getters, which are meaningful only while step has just returned true, and a statement
 * must be reset before it is bound again. SQLite failures in preparing, binding and stepping
 * become a DatabaseException whose text is read from the connection. The connection is borrowed
 * and is not closed here.
 */
#include "core/database/statement.h"

#include "core/database/database_exception.h"

#include <sqlite3.h>

Statement::Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // The length is in UTF-8 bytes, not characters. The null last argument means the end of the
    // compiled part is not reported; SQLite compiles only the first statement in the text.
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // Message and extended code are copied first, because a later call on the connection may
        // replace them. The cleanup is done here because a constructor that throws does not run
        // the destructor.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        const int extended = sqlite3_extended_errcode(db_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DatabaseException(message, rc & 0xff, extended);
    }
    if (!stmt_) // only white space or a comment
        throw DatabaseException(QStringLiteral("Empty SQL statement."), SQLITE_MISUSE, SQLITE_MISUSE);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), sql_(std::move(other.sql_))
{
    // Leaves one owner of the handle; finalizing the null left behind does nothing.
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without this test a self-assignment would finalize the very statement it is about to keep.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        sql_ = std::move(other.sql_);
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::fail(int rc) const
{
    // The low byte of the result is the primary error code; the extended code is passed
    // separately.
    throw DatabaseException(QString::fromUtf8(sqlite3_errmsg(db_)), rc & 0xff, sqlite3_extended_errcode(db_));
}

void Statement::bindNull(int index)
{
    if (int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK)
        fail(rc);
}

void Statement::bind(int index, qint64 value)
{
    if (int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK)
        fail(rc);
}

void Statement::bind(int index, double value)
{
    if (int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK)
        fail(rc);
}

// A null QString is bound as empty text, not as NULL; that needs bindNull or a null SqlValue.
void Statement::bind(int index, const QString& value)
{
    // SQLite copies the text (SQLITE_TRANSIENT): the UTF-8 buffer is a temporary.
    const QByteArray utf8 = value.toUtf8();
    if (int rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        fail(rc);
}

void Statement::bind(int index, const QByteArray& value)
{
    if (int rc = sqlite3_bind_blob(stmt_, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        fail(rc);
}

void Statement::bind(int index, const QDateTime& value)
{
    if (value.isValid())
        bind(index, qint64(value.toSecsSinceEpoch()));
    else
        bindNull(index);
}

void Statement::bind(int index, const SqlValue& value)
{
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // The null alternative has no bind overload of its own and must be split off at
            // compile time. The other alternatives match an overload exactly, so this does not
            // call itself again.
            if constexpr (std::is_same_v<V, std::monostate>)
                bindNull(index);
            else
                bind(index, v);
        },
        value.storage());
}

// With firstIndex 3, two arguments go to parameters 3 and 4, which leaves 1 and 2 for values bound
// separately.
void Statement::bindAll(const SqlArgs& args, int firstIndex)
{
    for (qsizetype i = 0; i < args.size(); ++i)
        bind(firstIndex + int(i), args.at(i));
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Leave the statement reusable; the error text stays on the connection.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    const int extended = sqlite3_extended_errcode(db_);
    sqlite3_reset(stmt_);
    throw DatabaseException(message, rc & 0xff, extended);
}

// Rows that the statement yields are discarded. The count belongs to the connection, so after a
// statement other than INSERT, UPDATE or DELETE it is still that of an earlier one. If step
// throws, it has already reset the statement.
int Statement::exec()
{
    while (step()) {
    }
    sqlite3_reset(stmt_);
    return sqlite3_changes(db_);
}

void Statement::reset() { sqlite3_reset(stmt_); }

void Statement::clearBindings() { sqlite3_clear_bindings(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(stmt_, column)); }

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

qint64 Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

QString Statement::text(int column) const
{
    // The text is fetched before its size, since the fetch may convert the value to UTF-8 and the
    // size must be that of the result.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? QString::fromUtf8(data, size) : QString();
}

QByteArray Statement::blob(int column) const
{
    // SQLite also gives a null pointer for a blob of length zero, so here it reads like NULL;
    // value tells them apart by the column type.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? QByteArray(data, size) : QByteArray();
}

SqlValue Statement::value(int column) const
{
    // The type is asked before the value is read, because a converting read can make the reported
    // type unreliable.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return SqlValue(qint64(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
        return SqlValue(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT:
        return SqlValue(text(column));
    case SQLITE_BLOB:
        return SqlValue(blob(column));
    default:
        return SqlValue();
    }
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }
