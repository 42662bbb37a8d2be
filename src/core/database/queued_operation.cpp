#include "core/database/queued_operation.h"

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
