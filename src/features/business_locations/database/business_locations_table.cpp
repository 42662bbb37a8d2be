#include "features/business_locations/database/business_locations_table.h"

#include "core/database/connection.h"

void ensureBusinessLocationColumns(Connection& c)
{
    if (!c.tableExists(businessLocationsTable.name()))
        return;
    if (!c.columnNames(businessLocationsTable.name()).contains(QStringLiteral("is_active")))
        c.execute(businessLocationsTable.addColumnSql(QStringLiteral("is_active")));
}
