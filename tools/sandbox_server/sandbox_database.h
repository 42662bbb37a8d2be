#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sandbox {

// A value bound to a statement parameter.
using SqlValue = std::variant<std::monostate, long long, double, std::string>;
using SqlArgs = std::vector<SqlValue>;

inline SqlValue sqlNull() { return std::monostate{}; }

class Resource;

// The sandbox's own SQLite file ("sandbox.sqlite" in the data folder): the
// resources' tables made and their rows seeded on first open. One connection,
// used by one server thread at a time.
class SandboxDatabase
{
public:
    static constexpr const char* kFileName = "sandbox.sqlite";
    static constexpr int kSchemaVersion = 1;

    // Opens (or creates and seeds) the file in `folder`: the resources' open
    // work, then, for a new file, their tables and their rows (see Resource).
    // Throws on failure.
    SandboxDatabase(const std::string& folder, const std::vector<Resource>& resources);

    // Rows of a query as JSON objects keyed by column name (INTEGER and REAL as
    // numbers, TEXT as text, NULL as null).
    QJsonArray rows(const std::string& sql, const SqlArgs& args = {});
    std::optional<QJsonObject> row(const std::string& sql, const SqlArgs& args = {});
    // Runs a statement; returns the number of changed rows.
    int exec(const std::string& sql, const SqlArgs& args = {});
    // Runs a statement and returns the row id it inserted.
    long long insert(const std::string& sql, const SqlArgs& args = {});

    // Runs `work` with the connection held, inside one transaction.
    template <class Work>
    auto transaction(Work&& work)
    {
        std::lock_guard lock(mutex_);
        SQLite::Transaction tx(db_);
        if constexpr (std::is_void_v<decltype(work(db_))>) {
            work(db_);
            tx.commit();
        } else {
            auto result = work(db_);
            tx.commit();
            return result;
        }
    }

    // Runs `work` with the connection held, outside any transaction of its own
    // (statements of several steps that read one state of the store).
    template <class Work>
    auto withConnection(Work&& work)
    {
        std::lock_guard lock(mutex_);
        return work(db_);
    }

    // Changes whenever rows may have changed since it was last read: a write
    // of this connection or a commit of another one. Two equal readings of
    // the same store mean nothing was written between them.
    std::int64_t changeStamp();
    // Tells this store apart from any other the process opened, before or since.
    std::uint64_t instanceId() const { return instanceId_; }

    const std::string& path() const { return path_; }

private:
    void migrate(const std::vector<Resource>& resources);

    std::string path_;
    std::uint64_t instanceId_;
    std::recursive_mutex mutex_;
    SQLite::Database db_;
};

// Binds `args` to the statement's parameters 1..n.
void bindAll(SQLite::Statement& statement, const SqlArgs& args);

} // namespace sandbox
