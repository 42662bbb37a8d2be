// What the purchases bring to the local database: the purchases and their lines.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/purchases/database/purchase_lines_table.h"
#include "features/purchases/database/purchases_table.h"

POS_SCHEMA(feature_purchases)
{
    parts.table(9, purchasesTable);
    parts.table(10, purchaseLinesTable);
    parts.indexes(130, kPurchaseIndexes);
    parts.onOpen(220, QStringLiteral("purchases_table.payment_lines"), &ensurePurchaseColumns);
    // Files written at this version before the tables were registered lack
    // them; their indexes follow with the missing named indexes.
    parts.onOpen(310, QStringLiteral("purchase tables"), [](Connection& c) {
        c.executeScript(purchasesTable.createSql());
        c.executeScript(purchaseLinesTable.createSql());
    });
    parts.clearOnReset(ResetPhase::AfterSales, 10, purchaseLinesTable.name());
    parts.clearOnReset(ResetPhase::AfterSales, 20, purchasesTable.name());
}
