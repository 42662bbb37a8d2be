/*
 * Gives each database test its own temporary folder and builds an AppDatabase on a file in it. Row
 * structs hold complete rows, companions hold fields that may be left out, and the table objects
 * tie both to their columns through member pointers. makeDatabase() uses testSchema() unless it is
 * given another schema. Captured log lines go to one sink shared by the whole process, so
 * DatabaseTest::SetUp empties it before each test, and a fixture with its own SetUp has to call
 * that one first.
 */
#pragma once

#include "test_support/await_task.h"

// Shared fixtures of the database tests: a temporary folder, captured log
// lines, and two small declared tables (a parent and a child that references it).

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/schema.h"
#include "core/database/table.h"
#include "core/logging/logging_service.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>

struct ItemRow {
    qint64 id = 0;
    QString name;
    std::optional<QString> note;
    // The initial values here are not the column defaults: a fresh ItemRow has qty 0 and active
    // false, while an insert that leaves both out stores 7 and 1.
    int qty = 0;
    double price = 0;
    bool active = false;
    QDateTime createdAt;
    std::optional<QDateTime> seenAt;
    std::optional<int> shelf;

    bool operator==(const ItemRow&) const = default;
};

struct ItemsCompanion {
    Value<qint64> id;
    Value<QString> name;
    // Three states are possible: absent, present but null, and present with text. The outer Value
    // tells whether the column is written at all, the inner optional whether it is null.
    Value<std::optional<QString>> note;
    Value<int> qty;
    Value<double> price;
    Value<bool> active;
    Value<QDateTime> createdAt;
    Value<std::optional<QDateTime>> seenAt;
    Value<std::optional<int>> shelf;
};

// In each column the first name is the SQL one and the second the C++ member's. Defaults are SQL
// text that the engine evaluates. The one for created_at gives whole seconds since 1970, and its
// CAST is needed because strftime returns text.
inline const Table<ItemRow, ItemsCompanion> itemsTable{
    QStringLiteral("items"),
    {
        column("id", "id", &ItemRow::id, &ItemsCompanion::id, kPrimaryKeyAuto),
        column("name", "name", &ItemRow::name, &ItemsCompanion::name, kUnique),
        column("note", "note", &ItemRow::note, &ItemsCompanion::note),
        column("qty", "qty", &ItemRow::qty, &ItemsCompanion::qty).withDefault(QStringLiteral("7")),
        column("price", "price", &ItemRow::price, &ItemsCompanion::price).withDefault(QStringLiteral("0")),
        column("active", "active", &ItemRow::active, &ItemsCompanion::active).withDefault(QStringLiteral("1")),
        column("created_at", "createdAt", &ItemRow::createdAt, &ItemsCompanion::createdAt)
            .withDefault(QStringLiteral("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)")),
        column("seen_at", "seenAt", &ItemRow::seenAt, &ItemsCompanion::seenAt),
        column("shelf", "shelf", &ItemRow::shelf, &ItemsCompanion::shelf),
    }};

struct PartRow {
    qint64 id = 0;
    qint64 itemId = 0;
    QString label;
    bool operator==(const PartRow&) const = default;
};
struct PartsCompanion {
    Value<qint64> id;
    Value<qint64> itemId;
    Value<QString> label;
};
inline const Table<PartRow, PartsCompanion> partsTable{
    QStringLiteral("parts"),
    {
        column("id", "id", &PartRow::id, &PartsCompanion::id, kPrimaryKeyAuto),
        column("item_id", "itemId", &PartRow::itemId, &PartsCompanion::itemId).references(QStringLiteral("items"), QStringLiteral("id")),
        column("label", "label", &PartRow::label, &PartsCompanion::label),
    }};

// A grandchild, to show that delete notices follow references transitively.
struct PartNoteRow {
    qint64 id = 0;
    qint64 partId = 0;
    bool operator==(const PartNoteRow&) const = default;
};
struct PartNotesCompanion {
    Value<qint64> id;
    Value<qint64> partId;
};
inline const Table<PartNoteRow, PartNotesCompanion> partNotesTable{
    QStringLiteral("part_notes"),
    {
        column("id", "id", &PartNoteRow::id, &PartNotesCompanion::id, kPrimaryKeyAuto),
        column("part_id", "partId", &PartNoteRow::partId, &PartNotesCompanion::partId)
            .references(QStringLiteral("parts"), QStringLiteral("id")),
    }};

// Sets the one column that has no default, is not nullable and is not generated. Names are unique,
// so two inserts need two different names.
inline ItemsCompanion item(const QString& name)
{
    ItemsCompanion c;
    c.name = name;
    return c;
}

// Builds a new schema on each call, so a test may add to its own without changing another's.
inline std::shared_ptr<Schema> testSchema(int version = 3)
{
    auto s = std::make_shared<Schema>(version);
    s->table(itemsTable).table(partsTable).table(partNotesTable);
    s->index(QStringLiteral("items_qty_idx"), QStringLiteral("CREATE INDEX items_qty_idx ON items (qty)"));
    return s;
}

// Log lines written while the test runs.
class CapturedLog : public LogOutput
{
public:
    void write(const QStringList& lines) override
    {
        std::lock_guard lock(mutex_);
        lines_ += lines;
    }
    QStringList take()
    {
        std::lock_guard lock(mutex_);
        QStringList out;
        // Swapping under the lock returns and clears in one step, so a line written meanwhile is
        // neither lost nor returned twice.
        out.swap(lines_);
        return out;
    }

private:
    std::mutex mutex_;
    QStringList lines_;
};

inline CapturedLog& capturedLog()
{
    // Logging is set up once, on the first call, and the sink stays for the rest of the process.
    // The log folder is static too, so it isn't removed while later tests still log to it.
    static std::shared_ptr<CapturedLog> log = [] {
        static QTemporaryDir dir;
        LoggingService::init(dir.path());
        auto out = std::make_shared<CapturedLog>();
        LoggingService::addOutputForTesting(out);
        return out;
    }();
    return *log;
}

class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        capturedLog().take();
        ASSERT_TRUE(dir.isValid());
    }

    QString path(const QString& name = QStringLiteral("test.sqlite")) const { return dir.filePath(name); }

    std::unique_ptr<AppDatabase> makeDatabase(std::shared_ptr<const Schema> schema = testSchema(),
                                              const QString& file = QStringLiteral("test.sqlite"))
    {
        // The file name is taken relative to this test's folder, so a second call with the same
        // name opens the same file again.
        return std::make_unique<AppDatabase>(DatabaseOptions{path(file), std::move(schema)});
    }

    // Runs the event loop until `done` or the time-out.
    template <class Pred>
    static bool spinUntil(Pred done, int timeoutMs = 3000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Asked once more after the time-out, so a result that came in the last slice still
        // counts. The predicate is called repeatedly, also after it was true, and must have no
        // side effects.
        return done();
    }
    // Runs for the full time whatever happens, which suits a check that nothing more arrives.
    static void spinFor(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Deleted with its contents when the fixture ends. Members of a derived fixture are destroyed
    // earlier, so a database held there goes before its folder.
    QTemporaryDir dir;
};

// The failure a task ends with, as its message; empty when it succeeded.
template <class T>
QString failureOf(QCoro::Task<T>&& task)
{
    // AppException is caught ahead of the general handler so that its message() is used and not
    // what(). The task is moved from, so the caller can't await it again.
    try {
        await(std::move(task));
    } catch (const AppException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
