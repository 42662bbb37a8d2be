#pragma once

#include "core/database/data_reset.h"
#include "core/database/schema.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// What one library brings to the local database, declared beside its tables.
// A library whose pos_add_library call says SCHEMA defines, in one of its
// sources,
//
//   POS_SCHEMA(feature_stock_transfers)
//   {
//       parts.table(30, stockTransfersTable);
//       parts.createTableStep(26, 30, stockTransfersTable);
//       parts.onOpen({300, 2}, QStringLiteral("stock tables"), &createStockTransferTables);
//   }
//
// and the build writes the list of these calls into the library that
// assembles the application's schema (collectSchemaParts), so adding a table
// touches the feature's own folder and its CMake call only.
//
// Every part has a place, so that the whole keeps one order whatever order
// the build finds the libraries in: a table its place in the creation order
// (1, 2, ...), an index, seed or reset entry its order among its kind, an
// upgrade step its order among the steps of its version, an open hook its
// order among the hooks. Several libraries may share one open hook (one
// description, one entry in the hook list): each brings its share, and the
// shares run in the order of their second number. Two parts at one place fail
// the assembly.
class SchemaParts
{
public:
    using Action = Schema::Action;

    // Where an open hook, or one library's share of it, runs.
    struct OpenOrder {
        OpenOrder(int hook, int share = 0) : hook(hook), share(share) {}
        int hook;
        int share;
    };

    SchemaParts& table(int place, const TableBase& table);
    SchemaParts& index(int order, const QString& name, const QString& statement);
    // Several named indexes at one order, created in the order given.
    template <class Range>
    SchemaParts& indexes(int order, const Range& namesAndStatements)
    {
        int i = 0;
        for (const auto& [name, statement] : namesAndStatements)
            addIndex(order, i++, name, statement);
        return *this;
    }

    SchemaParts& step(int belowVersion, int order, const QString& description, Action action);
    SchemaParts& createTableStep(int belowVersion, int order, const TableBase& table);
    SchemaParts& addColumnStep(int belowVersion, int order, const TableBase& table, const QString& column);

    SchemaParts& onCreate(int order, const QString& description, Action action);

    SchemaParts& onOpen(OpenOrder order, const QString& description, Action action);
    SchemaParts& onOpenSql(OpenOrder order, const QString& statement);
    SchemaParts& addColumnsOnOpen(OpenOrder order, const TableBase& table, const QStringList& columns);

    // The library's part of the reset of the business data (data_reset.h).
    SchemaParts& clearOnReset(ResetPhase phase, int order, const QString& table, const QString& condition = {});
    SchemaParts& resetRoutine(ResetPhase phase, int order, const QString& description, Action action);

    // The schema the parts make together, sorted by their places. Throws
    // std::logic_error when two parts share a place, or the shares of one
    // open hook disagree on its description.
    std::shared_ptr<Schema> assemble(int version) const;

private:
    struct Placed {
        int major;
        int minor;
    };
    template <class T>
    struct At {
        Placed at;
        T part;
    };
    struct IndexPart {
        QString name;
        QString statement;
    };
    struct StepPart {
        int belowVersion;
        QString description;
        Action action;
    };

    void addIndex(int order, int within, const QString& name, const QString& statement);

    std::vector<At<const TableBase*>> tables_;
    std::vector<At<IndexPart>> indexes_;
    std::vector<At<StepPart>> steps_;
    std::vector<At<Schema::Hook>> seeds_;
    std::vector<At<Schema::Hook>> openHooks_;
    DataReset reset_;
};

// Calls every SCHEMA library's POS_SCHEMA function; the build writes it into
// the library that assembles the application's schema.
void collectSchemaParts(SchemaParts& parts);

// The function a SCHEMA library defines; `library` is its target name.
#define POS_SCHEMA(library) void posSchema_##library(SchemaParts& parts)
