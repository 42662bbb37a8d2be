#include "core/http/offline_read_paths.h"

#include <QHash>

namespace {
struct RegisteredReads {
    QStringList cached;
    QStringList warmup;
    QHash<QString, QStringList> rights;
    int generation = 0;
};

RegisteredReads& registeredReads()
{
    static RegisteredReads reads;
    return reads;
}
} // namespace

namespace offline_read_paths {

void add(const QStringList& cached, const QStringList& warmup)
{
    RegisteredReads& reads = registeredReads();
    for (const QString& c : cached)
        if (!reads.cached.contains(c))
            reads.cached.append(c);
    for (const QString& w : warmup)
        if (!reads.warmup.contains(w))
            reads.warmup.append(w);
    ++reads.generation;
}

void requireRights(const QString& warmupPath, const QStringList& anyOf)
{
    registeredReads().rights.insert(warmupPath, anyOf);
}

QStringList rightsFor(const QString& warmupPath) { return registeredReads().rights.value(warmupPath); }

QStringList cached() { return registeredReads().cached; }
QStringList warmup() { return registeredReads().warmup; }
int generation() { return registeredReads().generation; }

} // namespace offline_read_paths
