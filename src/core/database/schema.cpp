/*
 * Records the layout of the database and brings a file to it. The declaring calls only collect
 * tables, indexes, steps and hooks and return the schema for chaining; no database is touched
 * until open works through them in one transaction, choosing create or upgrade by the stored
 * version. Hooks and missing indexes follow on either path, so both kinds of file pass through the
 * same last stages. The finished schema is shared as a const object through a global guarded by a
 * mutex.
 */
#include "core/database/schema.h"

#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/database_log.h"

#include <mutex>

Schema& Schema::table(const TableBase& table)
{
    // Keeps only the address, so the table object must live as long as the schema.
    tables_.push_back(&table);
    return *this;
}

Schema& Schema::index(const QString& name, const QString& statement)
{
    indexes_.push_back({name, statement});
    return *this;
}

Schema& Schema::step(int belowVersion, const QString& description, Action action)
{
    // Steps run in the order they were added and are not sorted by version, so declare older ones
    // first.
    steps_.push_back({belowVersion, description, std::move(action)});
    return *this;
}

Schema& Schema::createTableStep(int belowVersion, const TableBase& table)
{
    // The SQL is made when the step runs, so an old file gets the table with all its columns as
    // now declared, not as they were at that version.
    return step(belowVersion, QStringLiteral("create ") + table.name(),
                [&table](Connection& c) { c.executeScript(table.createSql()); });
}

Schema& Schema::addColumnStep(int belowVersion, const TableBase& table, const QString& column)
{
    const QString sql = table.addColumnSql(column); // an unknown column fails here, at declaration
    const QString tableName = table.name();
    // A file that already has the column (made by a build that declared it)
    // is left as it is, instead of failing its upgrade on a duplicate column.
    return step(belowVersion, QStringLiteral("add %1.%2").arg(tableName, column), [sql, tableName, column](Connection& c) {
        // A count of 1 means the column is there and the step has nothing to do. That also covers
        // a table which an earlier createTableStep of the same upgrade has just made with this
        // column in it.
        const auto present = c.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"),
                                      {tableName, column});
        if (present && present->toInt64() > 0)
            return;
        c.executeScript(sql);
    });
}

Schema& Schema::onCreate(const QString& description, Action action)
{
    seeds_.push_back({description, std::move(action)});
    return *this;
}

Schema& Schema::onOpen(const QString& description, Action action)
{
    openHook_.push_back({description, std::move(action)});
    return *this;
}

Schema& Schema::onOpenSql(const QString& statement)
{
    Hook hook = sqlHook(statement);
    return onOpen(hook.description, std::move(hook.action));
}

Schema& Schema::addColumnsOnOpen(const TableBase& table, const QStringList& columns)
{
    Hook hook = addColumnsHook(table, columns);
    return onOpen(hook.description, std::move(hook.action));
}

Schema::Hook Schema::sqlHook(const QString& statement)
{
    // The statement serves as its own description. As an open hook it runs at every open, so it
    // has to bear repetition.
    return {statement, [statement](Connection& c) { c.executeScript(statement); }};
}

Schema::Hook Schema::addColumnsHook(const TableBase& table, const QStringList& columns)
{
    QList<std::pair<QString, QString>> added;
    // The SQL is made now and captured by value, so the hook does not need the table object later.
    for (const QString& column : columns)
        added.append({column, table.addColumnSql(column)}); // an unknown column fails here, at declaration
    const QString tableName = table.name();
    return {QStringLiteral("columns of %1").arg(tableName), [tableName, added](Connection& c) {
                if (!c.tableExists(tableName))
                    return;
                // Read once, before the loop, so a column should appear only once in the list.
                const QStringList present = c.columnNames(tableName);
                for (const auto& [column, sql] : added)
                    if (!present.contains(column))
                        c.executeScript(sql);
            }};
}

const TableBase* Schema::findTable(const QString& name) const
{
    for (const TableBase* t : tables_)
        if (t->name() == name)
            return t;
    return nullptr;
}

QHash<QString, QStringList> Schema::deleteFollowers() const
{
    // Direct children first: tables whose references cascade from the parent.
    QHash<QString, QStringList> direct;
    for (const TableBase* t : tables_) {
        for (const TableReference& ref : t->references()) {
            // A reference with another clause, such as SET NULL, adds no follower.
            if (ref.onDelete.compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) != 0)
                continue;
            QStringList& children = direct[ref.parentTable];
            // A child with two references to the same parent is listed once, and a table that
            // references itself is not its own follower.
            if (!children.contains(t->name()) && ref.parentTable != t->name())
                children.append(t->name());
        }
    }
    // Then their children, and so on.
    QHash<QString, QStringList> all;
    for (auto it = direct.cbegin(); it != direct.cend(); ++it) {
        QStringList reached;
        QStringList todo = it.value();
        while (!todo.isEmpty()) {
            const QString child = todo.takeFirst();
            // If B cascades from A and C from B, A starts with [B] and ends with [B, C]. Skipping
            // tables already reached, and the starting table itself, ends the walk even when
            // references form a loop.
            if (reached.contains(child) || child == it.key())
                continue;
            reached.append(child);
            // value() inserts nothing for a table without children, unlike operator[], so the
            // iterators over direct stay valid.
            todo += direct.value(child);
        }
        all.insert(it.key(), reached);
    }
    return all;
}

void Schema::open(Connection& c) const
{
    // Attached first, so that the seeds, steps and hooks below run on a connection that already
    // has it.
    DataReset::attach(c, dataReset_);
    c.transaction([&] {
        const int stored = c.userVersion();
        // SQLite reports 0 for a file whose version was never set. The declared version must
        // therefore not be 0, or each open would run create again.
        if (stored == 0) {
            database_log::info(QStringLiteral("[Database] Creating schema version %1").arg(version_));
            create(c);
        } else if (stored != version_) {
            database_log::info(QStringLiteral("[Database] Upgrading schema from version %1 to %2").arg(stored).arg(version_));
            upgrade(c, stored);
        }
        // Hooks come before the index pass, so an index may use a column that a hook has just
        // added.
        for (const Hook& hook : openHook_)
            hook.action(c);
        createMissingIndexes(c);
        c.setUserVersion(version_);
    });
}

void Schema::create(Connection& c) const
{
    for (const TableBase* t : tables_)
        c.executeScript(t->createSql());
    // Nothing is caught here: the tables are still empty, so no stored row can violate an index,
    // and a failure ends the open.
    for (const NamedIndex& index : indexes_)
        c.executeScript(index.statement);
    for (const Hook& seed : seeds_)
        c.transaction([&] { seed.action(c); });
}

void Schema::upgrade(Connection& c, int from) const
{
    for (const Step& step : steps_) {
        // With 5 stored, a step below 5 is skipped, while those below 6 and 8 both run. The
        // comparison keeps using the version the file started with.
        if (from >= step.belowVersion)
            continue;
        database_log::info(QStringLiteral("[Database] Upgrade step (below %1): %2").arg(step.belowVersion).arg(step.description));
        step.action(c);
    }
}

void Schema::createMissingIndexes(Connection& c) const
{
    for (const NamedIndex& index : indexes_) {
        if (c.indexExists(index.name))
            continue;
        // A unique index that the stored rows violate cannot be made; the
        // data stays usable without it, so this is logged, not fatal.
        try {
            // The inner transaction confines a failed attempt, so the outer one can go on with the
            // other indexes.
            c.transaction([&] { c.executeScript(index.statement); });
            database_log::info(QStringLiteral("[Database] Created missing index ") + index.name);
        } catch (const DatabaseException& e) {
            // The index stays missing, so the next open tries it again.
            database_log::warning(QStringLiteral("[Database] Could not create index ") + index.name, e.message());
        }
    }
}

namespace {
// A static inside a function is built on first use, so it is ready even for a call made during
// static initialisation.
std::mutex& schemaMutex()
{
    static std::mutex m;
    return m;
}
// Returns a reference to the shared pointer itself, so hold schemaMutex for as long as it is used.
std::shared_ptr<const Schema>& installedSchema()
{
    static std::shared_ptr<const Schema> schema;
    return schema;
}
} // namespace

void setApplicationSchema(std::shared_ptr<const Schema> schema)
{
    std::lock_guard lock(schemaMutex());
    installedSchema() = std::move(schema);
}

// The pointer is copied under the lock, so the caller's schema stays alive even if another is
// installed later.
std::shared_ptr<const Schema> applicationSchema()
{
    std::lock_guard lock(schemaMutex());
    return installedSchema();
}
