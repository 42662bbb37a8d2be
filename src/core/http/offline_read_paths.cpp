/*
 * Holds one process-wide register of read paths and rights, which features fill and the read cache
 * and the warm-up consult.
 */
#include "core/http/offline_read_paths.h"

#include <QHash>

namespace {
struct RegisteredReads {
    QStringList cached;
    QStringList exact;
    QHash<QString, QStringList> rights;
    int generation = 0;
};

// Built at the first call, so it is ready however early a feature registers.
RegisteredReads& registeredReads()
{
    static RegisteredReads reads;
    return reads;
}
} // namespace

namespace offline_read_paths {

// A path added twice is listed once. Exact is sticky: adding it later as closest does not undo it.
void add(const QStringList& cached, Match match)
{
    RegisteredReads& reads = registeredReads();
    for (const QString& c : cached) {
        if (!reads.cached.contains(c))
            reads.cached.append(c);
        if (match == Match::exact && !reads.exact.contains(c))
            reads.exact.append(c);
    }
    ++reads.generation;
}

// A second call for the same path replaces its rights.
void requireRights(const QString& warmupPath, const QStringList& anyOf)
{
    registeredReads().rights.insert(warmupPath, anyOf);
}

QStringList rightsFor(const QString& warmupPath) { return registeredReads().rights.value(warmupPath); }

QStringList cached() { return registeredReads().cached; }
QStringList exact() { return registeredReads().exact; }
int generation() { return registeredReads().generation; }

} // namespace offline_read_paths
