// What the point of sale brings to the local database: the price-group
// prices and the suspended carts.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/pos/database/selling_price_groups_table.h"
#include "features/pos/database/suspended_sales_table.h"

POS_SCHEMA(feature_pos)
{
    parts.table(36, sellingPriceGroupsTable);
    parts.table(37, suspendedSalesTable);
    // Files written at this version before the tables were registered lack them.
    parts.onOpen(240, QStringLiteral("point-of-sale tables"), [](Connection& c) {
        c.executeScript(sellingPriceGroupsTable.createSql());
        c.executeScript(suspendedSalesTable.createSql());
    });
}
