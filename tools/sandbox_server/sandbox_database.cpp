#include "sandbox_server/sandbox_database.h"

#include "sandbox_server/resource.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>

namespace sandbox {

namespace {

QJsonObject readRow(SQLite::Statement& statement)
{
    QJsonObject object;
    for (int i = 0; i < statement.getColumnCount(); ++i) {
        const SQLite::Column column = statement.getColumn(i);
        const QString name = QString::fromUtf8(column.getName());
        if (column.isNull())
            object.insert(name, QJsonValue::Null);
        else if (column.isInteger())
            object.insert(name, static_cast<qint64>(column.getInt64()));
        else if (column.isFloat())
            object.insert(name, column.getDouble());
        else
            object.insert(name, QString::fromStdString(column.getString()));
    }
    return object;
}

} // namespace

void bindAll(SQLite::Statement& statement, const SqlArgs& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    statement.bind(index);
                else if constexpr (std::is_same_v<T, long long>)
                    statement.bind(index, static_cast<int64_t>(value));
                else
                    statement.bind(index, value);
            },
            args[i]);
    }
}

SandboxDatabase::SandboxDatabase(const std::string& folder, const std::vector<Resource>& resources)
    : path_((std::filesystem::create_directories(folder), (std::filesystem::path(folder) / kFileName).string()))
    , instanceId_([] {
        static std::atomic<std::uint64_t> opened{0};
        return ++opened;
    }())
    , db_(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
{
    db_.setBusyTimeout(5000);
    db_.exec("PRAGMA journal_mode=WAL;");
    migrate(resources);
}

void SandboxDatabase::migrate(const std::vector<Resource>& resources)
{
    std::lock_guard lock(mutex_);
    const int version = db_.execAndGet("PRAGMA user_version;").getInt();
    for (const Resource& resource : resources) {
        for (const Resource::DatabaseWork& work : resource.openWork())
            work(db_);
    }
    if (version >= kSchemaVersion)
        return;
    SQLite::Transaction tx(db_);
    for (const Resource& resource : resources) {
        for (const std::string& sql : resource.tableStatements())
            db_.exec(sql);
    }
    for (const Resource& resource : resources) {
        for (const Resource::DatabaseWork& rows : resource.seeds())
            rows(db_);
    }
    db_.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
    tx.commit();
}

std::int64_t SandboxDatabase::changeStamp()
{
    std::lock_guard lock(mutex_);
    // data_version moves when another connection commits; the connection's
    // own writes are counted by total_changes. Their sum moves with either.
    const std::int64_t others = db_.execAndGet("PRAGMA data_version;").getInt64();
    return (others << 40) + static_cast<std::int64_t>(sqlite3_total_changes64(db_.getHandle()));
}

QJsonArray SandboxDatabase::rows(const std::string& sql, const SqlArgs& args)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement statement(db_, sql);
    bindAll(statement, args);
    QJsonArray result;
    while (statement.executeStep())
        result.append(readRow(statement));
    return result;
}

std::optional<QJsonObject> SandboxDatabase::row(const std::string& sql, const SqlArgs& args)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement statement(db_, sql);
    bindAll(statement, args);
    if (!statement.executeStep())
        return std::nullopt;
    return readRow(statement);
}

int SandboxDatabase::exec(const std::string& sql, const SqlArgs& args)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement statement(db_, sql);
    bindAll(statement, args);
    return statement.exec();
}

long long SandboxDatabase::insert(const std::string& sql, const SqlArgs& args)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement statement(db_, sql);
    bindAll(statement, args);
    statement.exec();
    return db_.getLastInsertRowid();
}

} // namespace sandbox
