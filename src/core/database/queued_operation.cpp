#include "core/database/queued_operation.h"

#include "core/database/connection.h"

#include <QUuid>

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
    static const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return id;
}

void ensureQueuedOperationColumns(Connection& c)
{
    if (!c.tableExists(queuedOperationsTable.name()))
        return;
    if (!c.columnNames(queuedOperationsTable.name()).contains(QStringLiteral("claimed_by")))
        c.execute(queuedOperationsTable.addColumnSql(QStringLiteral("claimed_by")));
}
