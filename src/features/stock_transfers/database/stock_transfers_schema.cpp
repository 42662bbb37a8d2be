// What the stock transfers bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/stock_transfers/database/stock_transfers_table.h"

POS_SCHEMA(feature_stock_transfers)
{
    parts.table(30, stockTransfersTable);
    parts.table(31, stockTransferLinesTable);
    parts.createTableStep(26, 30, stockTransfersTable);
    parts.createTableStep(26, 31, stockTransferLinesTable);
    // Files written at this version before the tables were registered lack
    // them (the adjustments share the hook).
    parts.onOpen({300, 2}, QStringLiteral("stock tables"), [](Connection& c) {
        c.executeScript(stockTransfersTable.createSql());
        c.executeScript(stockTransferLinesTable.createSql());
    });
    // Files made before the stock moves of records made here were kept get
    // the flag; their rows count as never applied.
    parts.onOpen({300, 5}, QStringLiteral("stock tables"), [](Connection& c) {
        if (!c.columnNames(stockTransfersTable.name()).contains(QStringLiteral("stock_applied")))
            c.execute(stockTransfersTable.addColumnSql(QStringLiteral("stock_applied")));
    });
    // Another business's transfers go with its data; those made here and not
    // sent yet stay, with their lines.
    parts.clearOnReset(ResetPhase::AfterSales, 41, stockTransferLinesTable.name(),
                       QStringLiteral("\"local_stock_transfer_id\" IN (SELECT \"local_id\" FROM \"stock_transfers_table\" "
                                      "WHERE \"is_synced\" = 1 AND \"needs_sync\" = 0)"));
    parts.clearOnReset(ResetPhase::AfterSales, 42, stockTransfersTable.name(),
                       QStringLiteral("\"is_synced\" = 1 AND \"needs_sync\" = 0"));
}
