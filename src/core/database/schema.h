#pragma once

#include "core/database/data_reset.h"
#include "core/database/table_base.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class Connection;

// The shape of the local database: its tables in creation order, the named
// indexes created after them, the numbered upgrade steps, the seeds of a new
// file and the open hook, and what a reset of the business data removes.
// AppDatabase runs it when its connection opens.
//
// Opening sequence (Schema::open), all in one transaction:
//   1. read PRAGMA user_version (0: a new file);
//   2. new file: create every table in order, then every named index, then run
//      the onCreate seeds; stored version differing from version(): run each
//      upgrade step whose `belowVersion` is above the stored version, in order;
//   3. run the open hook (every open, new file or not);
//   4. create any named index still missing (an upgraded file ends with the
//      same indexes as a new one);
//   5. store version().
// A failure anywhere rolls everything back, the stored version included, so
// the next open starts again from a file that never saw the failed attempt.
class Schema
{
public:
    using Action = std::function<void(Connection&)>;

    explicit Schema(int version) : version_(version) {}

    int version() const { return version_; }

    // A declared table, created in the order of these calls.
    Schema& table(const TableBase& table);
    // A named index, created after the tables with exactly this statement.
    Schema& index(const QString& name, const QString& statement);

    // An upgrade step run for files whose stored version is below `belowVersion`.
    Schema& step(int belowVersion, const QString& description, Action action);
    Schema& createTableStep(int belowVersion, const TableBase& table);
    Schema& addColumnStep(int belowVersion, const TableBase& table, const QString& column);

    // Run once after the tables and indexes of a new file are created.
    Schema& onCreate(const QString& description, Action action);
    // Run on every open; each action must be idempotent.
    Schema& onOpen(const QString& description, Action action);
    Schema& onOpenSql(const QString& statement);
    // An open hook adding those of `columns` (declared columns of the table)
    // that the stored table lacks, whatever the file's version: a table that
    // grew a column keeps its rows in files made before. A missing table is
    // left to its own hook.
    Schema& addColumnsOnOpen(const TableBase& table, const QStringList& columns);

    struct NamedIndex {
        QString name;
        QString statement;
    };
    struct Step {
        int belowVersion;
        QString description;
        Action action;
    };
    struct Hook {
        QString description;
        Action action;
    };

    // The hooks onOpenSql and addColumnsOnOpen add, for a caller that puts
    // them together itself.
    static Hook sqlHook(const QString& statement);
    static Hook addColumnsHook(const TableBase& table, const QStringList& columns);

    // What a reset of the business data removes; the connection the schema
    // opens gets it (DataReset::of).
    DataReset& dataReset() { return dataReset_; }
    const DataReset& dataReset() const { return dataReset_; }

    const std::vector<const TableBase*>& tables() const { return tables_; }
    const std::vector<NamedIndex>& indexes() const { return indexes_; }
    const std::vector<Step>& steps() const { return steps_; }
    const std::vector<Hook>& seeds() const { return seeds_; }
    const std::vector<Hook>& openHooks() const { return openHook_; }
    const TableBase* findTable(const QString& name) const;

    // For each table, the tables that a delete in it also concerns: those whose
    // columns reference it (transitively), as their ON DELETE clauses say.
    QHash<QString, QStringList> deleteFollowers() const;

    // The opening sequence above, on an open connection.
    void open(Connection& c) const;

private:
    void create(Connection& c) const;
    void upgrade(Connection& c, int from) const;
    void createMissingIndexes(Connection& c) const;

    int version_;
    std::vector<const TableBase*> tables_;
    std::vector<NamedIndex> indexes_;
    std::vector<Step> steps_;
    std::vector<Hook> seeds_;
    std::vector<Hook> openHook_;
    DataReset dataReset_;
};

// The schema of the application's database, installed once at start-up by
// the layer that knows every feature's tables; AppDatabase uses it when no
// schema is given. Null until installed.
void setApplicationSchema(std::shared_ptr<const Schema> schema);
std::shared_ptr<const Schema> applicationSchema();
