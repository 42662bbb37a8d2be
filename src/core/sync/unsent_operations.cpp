#include "core/sync/unsent_operations.h"

#include "core/database/connection.h"

UnsentOperations UnsentOperations::read(Connection& connection)
{
    UnsentOperations result;
    const auto rows = connection.select(
        QStringLiteral("SELECT entity_type, local_entity_id FROM queued_operations_table "
                       "WHERE status IN (?, ?, ?)"),
        {QStringLiteral("pending"), QStringLiteral("processing"), QStringLiteral("failed")});
    for (const auto& row : rows)
        result.add(row.value(QStringLiteral("entity_type")).toString(),
                   row.value(QStringLiteral("local_entity_id")).toInt64());
    return result;
}
