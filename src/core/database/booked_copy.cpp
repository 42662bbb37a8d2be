/*
 * Folds a downloaded duplicate of a record into the row made here, in an order that matters. What
 * must survive is read from the duplicate first, then its dependants are deleted or repointed and
 * the duplicate goes; only then does the caller's mark run, followed by the values and flags
 * carried over. These are separate statements on the caller's connection, so an exception midway
 * relies on the surrounding transaction to undo the earlier ones.
 */
#include "core/database/booked_copy.h"

#include "core/database/queued_operation.h"
#include "core/database/table_base.h"
#include "core/logging/logger.h"

namespace booked_copy {

std::optional<qint64> markBooked(Connection& c, const RecordLinks& links, qint64 localId, qint64 serverId,
                                 const std::function<void()>& mark)
{
    const QString table = quoteIdentifier(links.table);
    const QString key = quoteIdentifier(links.key);
    // A flag column the table lacks is selected as the literal 0, so the row always has three
    // values and indexes 1 and 2 below stay valid.
    const QString flags = QStringLiteral(", %1, %2").arg(links.hasNeedsSync ? QStringLiteral("needs_sync") : QStringLiteral("0"),
                                                          links.hasDeletedLocally ? QStringLiteral("is_deleted_locally")
                                                                                  : QStringLiteral("0"));
    // With localId 7, a row keyed 9 holding the server id is a copy; one keyed 5 is not matched.
    const QList<SqlRow> copies =
        c.select(QStringLiteral("SELECT %1%2 FROM %3 WHERE server_id = ? AND %1 > ? LIMIT 1").arg(key, flags, table),
                 {serverId, localId});
    if (copies.isEmpty()) {
        mark();
        return std::nullopt;
    }
    const SqlRow& copy = copies.first();
    const qint64 copyKey = copy.at(0).toInt64();
    bool stillToSend = copy.at(1).toInt64() != 0;
    const bool deletedHere = copy.at(2).toInt64() != 0;

    // The copy's own values, read before it goes; the row made here takes
    // them unless an edit of its own (not its create) still waits to be sent.
    QList<SqlValue> copyFields;
    if (!links.fields.isEmpty()) {
        // Counted before the copy's queued operations are moved to localId: afterwards they would
        // pass for the row's own edits and its values would not be taken.
        const std::optional<SqlValue> ownEdits = c.scalar(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE entity_type = ? AND local_entity_id = ? AND status != ? "
                           "AND operation_type NOT LIKE 'create%'")
                .arg(quoteIdentifier(queuedOperationsTable.name())),
            {links.entityType, localId, QueuedOperation::kStatusCompleted});
        if (!ownEdits || ownEdits->toInt64() == 0) {
            QStringList columns;
            for (const QString& field : links.fields)
                columns << quoteIdentifier(field);
            const QList<SqlRow> values = c.select(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns.join(QStringLiteral(", ")), table, key), {copyKey});
            if (!values.isEmpty())
                copyFields = values.first().values;
        }
    }

    for (const LocalReference& part : links.parts)
        c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdentifier(part.table), quoteIdentifier(part.column)),
                  {copyKey});
    // With localId 7 and copy 9, a column holding 9 now holds 7. This precedes the copy's
    // deletion, so no listed reference is left pointing at a missing row.
    for (const LocalReference& ref : links.references)
        c.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(quoteIdentifier(ref.table), quoteIdentifier(ref.column)),
                  {localId, copyKey});
    // Edits and a deletion queued against the copy name the server's id already.
    int followed = 0;
    for (const QueuedOperation& op : queuedOperationsTable.select(
             c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == links.entityType
                      && queuedOperationsTable.col(&QueuedOperation::localEntityId) == copyKey
                      && queuedOperationsTable.col(&QueuedOperation::status) != QueuedOperation::kStatusCompleted))) {
        QueuedOperationsTableCompanion moved;
        moved.localEntityId = localId;
        // An operation that already names a server id keeps it; only a missing one is filled in,
        // as decimal text.
        if (!op.serverEntityId)
            moved.serverEntityId = std::optional<QString>(QString::number(serverId));
        queuedOperationsTable.update(c, moved, queuedOperationsTable.col(&QueuedOperation::id) == op.id);
        ++followed;
    }
    // Open operations count even if the copy's own flag was 0: flag 0 with two followed still
    // gives true.
    stillToSend = stillToSend || followed > 0;
    c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key), {copyKey});

    // The writes below come after the mark, so where both touch a column, the carried-over value
    // or flag stands.
    mark();
    if (!copyFields.isEmpty()) {
        QStringList sets;
        SqlArgs args;
        for (int i = 0; i < links.fields.size() && i < copyFields.size(); ++i) {
            sets << quoteIdentifier(links.fields.at(i)) + QStringLiteral(" = ?");
            args.append(copyFields.at(i));
        }
        // The key is bound last because its placeholder, in the WHERE, follows those of the SET
        // list.
        args.append(SqlValue(localId));
        c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), key), args);
    }
    // Only ever raises the flag; when nothing is left to send, it stays as the mark left it.
    if (stillToSend && links.hasNeedsSync)
        c.execute(QStringLiteral("UPDATE %1 SET needs_sync = 1 WHERE %2 = ?").arg(table, key), {localId});
    if (deletedHere)
        c.execute(QStringLiteral("UPDATE %1 SET is_deleted_locally = 1 WHERE %2 = ?").arg(table, key), {localId});
    logger().info(QStringLiteral("[Sync] %1 %2 is the server's %3, which a download stored meanwhile as %4: that copy is "
                                 "merged into it (%5 queued operations followed, its values %6).")
                      .arg(links.entityType)
                      .arg(localId)
                      .arg(serverId)
                      .arg(copyKey)
                      .arg(followed)
                      .arg(copyFields.isEmpty() ? QStringLiteral("left") : QStringLiteral("taken")));
    // The key names a row that no longer exists in the table.
    return copyKey;
}

} // namespace booked_copy
