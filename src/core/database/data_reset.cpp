/*
 * Keeps an ordered list of table clears and routines and runs one phase of it at a time on a given
 * connection. Both kinds of entry go through add, which holds the list sorted, so run only walks
 * it from front to back. A process-wide map, guarded by its own mutex, ties such a list to a
 * connection.
 */
#include "core/database/data_reset.h"

#include "core/database/connection.h"

#include <QHash>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace {

// Kept beside the connections rather than in them, so that the connection's
// header (which most of the program includes) does not carry it.
struct Attached {
    std::mutex mutex;
    // The key is the connection's address, so the entry must go before another connection can
    // occupy that address and find the old list.
    QHash<const Connection*, DataReset> resets;
};

Attached& attached()
{
    static Attached a;
    return a;
}

} // namespace

DataReset& DataReset::clearTable(ResetPhase phase, int order, const QString& table, const QString& condition)
{
    add({phase, order, table, condition, QStringLiteral("clear ") + table, {}});
    return *this;
}

DataReset& DataReset::routine(ResetPhase phase, int order, const QString& description, Action action)
{
    add({phase, order, QString(), QString(), description, std::move(action)});
    return *this;
}

void DataReset::add(Entry entry)
{
    // Phase outranks order: (BeforeSales, 90) sorts ahead of (AfterSales, 10).
    const auto before = [](const Entry& a, const Entry& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    };
    // The search stops at the first entry that does not sort before the new one, so an entry with
    // the same place can only be here.
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry, before);
    // Two parts at one place would run in whatever order the build found them.
    if (at != entries_.end() && at->phase == entry.phase && at->order == entry.order)
        throw std::logic_error(QStringLiteral("Reset entries \"%1\" and \"%2\" share the place %3 of their phase")
                                   .arg(at->description, entry.description)
                                   .arg(entry.order)
                                   .toStdString());
    entries_.insert(at, std::move(entry));
}

void DataReset::run(ResetPhase phase, Connection& c) const
{
    for (const Entry& e : entries_) {
        if (e.phase != phase)
            continue;
        if (e.action) {
            e.action(c);
            continue;
        }
        if (!c.tableExists(e.table))
            continue;
        QString sql = QStringLiteral("DELETE FROM \"%1\"").arg(e.table);
        if (!e.condition.isEmpty())
            sql += QStringLiteral(" WHERE ") + e.condition;
        c.execute(sql);
    }
}

DataReset DataReset::of(const Connection& c)
{
    Attached& a = attached();
    std::lock_guard lock(a.mutex);
    // Hands out a copy, so the caller can run the reset after the lock is released.
    return a.resets.value(&c);
}

void DataReset::attach(const Connection& c, DataReset reset)
{
    Attached& a = attached();
    std::lock_guard lock(a.mutex);
    a.resets.insert(&c, std::move(reset));
}

void DataReset::detach(const Connection& c)
{
    Attached& a = attached();
    std::lock_guard lock(a.mutex);
    a.resets.remove(&c);
}
