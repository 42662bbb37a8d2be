/*
 * Defines the operation queue's table, how a new row for it is filled, and how a database file
 * that lacks some of its columns gets them. The column list ties each SQL name to a member of the
 * row and of the companion. The ensure functions take the SQL for a missing column from that same
 * table object, so a column is defined in one place.
 */
#include "core/database/queued_operation.h"

#include "core/database/connection.h"

#include <QUuid>

// The defaults are SQL text, which is why 'pending' carries its own quotes. strftime with %s
// yields epoch seconds as text, and the CAST turns them into an integer.
const Table<QueuedOperation, QueuedOperationsTableCompanion> queuedOperationsTable{
    QStringLiteral("queued_operations_table"),
    {
        column("id", "id", &QueuedOperation::id, &QueuedOperationsTableCompanion::id, kPrimaryKeyAuto),
        column("operation_type", "operationType", &QueuedOperation::operationType, &QueuedOperationsTableCompanion::operationType),
        column("entity_type", "entityType", &QueuedOperation::entityType, &QueuedOperationsTableCompanion::entityType),
        column("local_entity_id", "localEntityId", &QueuedOperation::localEntityId, &QueuedOperationsTableCompanion::localEntityId),
        column("server_entity_id", "serverEntityId", &QueuedOperation::serverEntityId, &QueuedOperationsTableCompanion::serverEntityId),
        column("payload", "payload", &QueuedOperation::payload, &QueuedOperationsTableCompanion::payload),
        column("status", "status", &QueuedOperation::status, &QueuedOperationsTableCompanion::status)
            .withDefault(QStringLiteral("'pending'")),
        column("retry_count", "retryCount", &QueuedOperation::retryCount, &QueuedOperationsTableCompanion::retryCount)
            .withDefault(QStringLiteral("0")),
        column("created_at", "createdAt", &QueuedOperation::createdAt, &QueuedOperationsTableCompanion::createdAt)
            .withDefault(QStringLiteral("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)")),
        column("failure_reason", "failureReason", &QueuedOperation::failureReason, &QueuedOperationsTableCompanion::failureReason),
        column("claimed_by", "claimedBy", &QueuedOperation::claimedBy, &QueuedOperationsTableCompanion::claimedBy),
        column("created_by", "createdBy", &QueuedOperation::createdBy, &QueuedOperationsTableCompanion::createdBy),
        column("created_by_name", "createdByName", &QueuedOperation::createdByName,
               &QueuedOperationsTableCompanion::createdByName),
    }};

// Members not set here stay absent, so the table's defaults can apply to them; a status left out
// is passed on as absent too. The payload comes before the server id and both have the same type,
// so swapped arguments would still compile.
QueuedOperationsTableCompanion QueuedOperationsTableCompanion::insert(QString operationType, QString entityType,
                                                                      qint64 localEntityId,
                                                                      Value<std::optional<QString>> payload,
                                                                      Value<std::optional<QString>> serverEntityId,
                                                                      Value<QString> status)
{
    QueuedOperationsTableCompanion c;
    c.operationType = std::move(operationType);
    c.entityType = std::move(entityType);
    c.localEntityId = localEntityId;
    c.payload = std::move(payload);
    c.serverEntityId = std::move(serverEntityId);
    c.status = std::move(status);
    return c;
}

const QString& currentRunId()
{
    // Created on the first call and kept until the process ends; initialising a local static is
    // thread-safe, so concurrent first callers get the same id.
    static const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return id;
}

void ensureQueuedOperationColumns(Connection& c)
{
    if (!c.tableExists(queuedOperationsTable.name()))
        return;
    // SQLite's ADD COLUMN has no "if not exists" form and fails on a duplicate name, so the
    // present columns are checked first. Rows already in the file read null here, meaning no run
    // has claimed them.
    if (!c.columnNames(queuedOperationsTable.name()).contains(QStringLiteral("claimed_by")))
        c.execute(queuedOperationsTable.addColumnSql(QStringLiteral("claimed_by")));
}

void ensureQueuedOperationMakerColumn(Connection& c)
{
    if (!c.tableExists(queuedOperationsTable.name()))
        return;
    // Read once for both names, since adding one does not change whether the other is missing.
    // Each is checked by itself: a file that has created_by but not created_by_name gets just the
    // second.
    const QStringList columns = c.columnNames(queuedOperationsTable.name());
    for (const char* name : {"created_by", "created_by_name"})
        if (!columns.contains(QLatin1String(name)))
            c.execute(queuedOperationsTable.addColumnSql(QLatin1String(name)));
}
