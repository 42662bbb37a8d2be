#pragma once

#include <QString>

#include <functional>
#include <vector>

class Connection;

// The phases of a reset of the business data (sign-out, change of
// business), in the order the sign-in runs them around its own clearing of
// the users: what goes before the sales, the sales themselves, what goes
// after them, and what goes once the users are gone.
enum class ResetPhase { BeforeSales, SyncedSales, AfterSales, AfterUsers };

// What a reset removes from the local store, phase by phase: the tables
// whose rows go (all of them, or those a condition picks) and routines that
// need more than one delete. The schema carries it; each feature declares
// its own part (see schema_parts.h).
class DataReset
{
public:
    using Action = std::function<void(Connection&)>;

    struct Entry {
        ResetPhase phase;
        int order;
        QString table;       // a table clear: its name; empty for a routine
        QString condition;   // SQL written in code, never input; empty: every row
        QString description; // a routine's
        Action action;       // a routine's
    };

    // Deletes the rows of `table` that `condition` picks (every row when
    // empty). A table the file does not have is skipped.
    DataReset& clearTable(ResetPhase phase, int order, const QString& table, const QString& condition = {});
    // Runs `action` at its place in the phase.
    DataReset& routine(ResetPhase phase, int order, const QString& description, Action action);

    // The entries of `phase`, by their order, on a connection inside the
    // reset's transaction.
    void run(ResetPhase phase, Connection& c) const;

    // Sorted by phase, then order. Two entries never share a place.
    const std::vector<Entry>& entries() const { return entries_; }

    // The reset of the schema that opened `c` (Schema::open ties it to the
    // connection, the connection's end unties it); empty when none did.
    static DataReset of(const Connection& c);
    static void attach(const Connection& c, DataReset reset);
    static void detach(const Connection& c);

private:
    void add(Entry entry);

    std::vector<Entry> entries_;
};
