/*
 * Collects the entity ids of the queue's unsent operations into one set per entity type, dropping
 * repeats.
 */
#include "core/sync/unsent_operations.h"

#include "core/database/queued_operation_dao.h"

UnsentOperations UnsentOperations::read(Connection& connection)
{
    UnsentOperations result;
    for (const QueuedOperation& op : QueuedOperationDao::unsentOperationsIn(connection))
        result.add(op.entityType, op.localEntityId);
    return result;
}
