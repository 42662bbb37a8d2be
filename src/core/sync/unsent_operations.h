#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class Connection;

// Local entities whose queued operation has not reached the server yet
// ("pending", "processing" or "failed"), by entity type. Every clearing of a
// local cache keeps these rows: deleting one would lose the change (or the
// lines of a sale) that the queue still has to send.
class UnsentOperations
{
public:
    void add(const QString& entityType, qint64 localEntityId) { ids_[entityType].insert(localEntityId); }
    bool contains(const QString& entityType, qint64 localEntityId) const
    {
        const auto it = ids_.constFind(entityType);
        return it != ids_.constEnd() && it->contains(localEntityId);
    }
    QSet<qint64> idsOf(const QString& entityType) const { return ids_.value(entityType); }
    bool isEmpty() const { return ids_.isEmpty(); }

    // Read from the queue table (runs on the database worker).
    static UnsentOperations read(Connection& connection);

private:
    QHash<QString, QSet<qint64>> ids_;
};
