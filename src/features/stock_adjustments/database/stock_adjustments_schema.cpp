// What the stock adjustments bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/stock_adjustments/database/stock_adjustments_table.h"

POS_SCHEMA(feature_stock_adjustments)
{
    parts.table(25, stockAdjustmentsTable);
    parts.table(26, stockAdjustmentLinesTable);
    parts.indexes(120, kStockAdjustmentIndexes);
    parts.createTableStep(21, 25, stockAdjustmentsTable);
    parts.createTableStep(21, 26, stockAdjustmentLinesTable);
    // Files written at this version before the tables were registered lack
    // them; they are made here with their indexes. The transfers share the
    // hook: their tables come between these and the indexes.
    parts.onOpen({300, 1}, QStringLiteral("stock tables"), [](Connection& c) {
        c.executeScript(stockAdjustmentsTable.createSql());
        c.executeScript(stockAdjustmentLinesTable.createSql());
    });
    parts.onOpen({300, 3}, QStringLiteral("stock tables"), [](Connection& c) {
        for (const auto& [name, sql] : kStockAdjustmentIndexes)
            c.execute(QString(sql).replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS ")));
    });
    // Files made before the stock moves of records made here were kept get
    // the flag; their rows count as never applied.
    parts.onOpen({300, 4}, QStringLiteral("stock tables"), [](Connection& c) {
        if (!c.columnNames(stockAdjustmentsTable.name()).contains(QStringLiteral("stock_applied")))
            c.execute(stockAdjustmentsTable.addColumnSql(QStringLiteral("stock_applied")));
    });
    // Adjustments made here and not sent yet stay; the lines of the others go
    // with them (the database does not cascade).
    parts.clearOnReset(ResetPhase::AfterSales, 39, stockAdjustmentLinesTable.name(),
                       QStringLiteral("\"local_adjustment_id\" IN (SELECT \"local_id\" FROM \"stock_adjustments_table\" "
                                      "WHERE \"is_synced\" = 1 AND \"needs_sync\" = 0)"));
    parts.clearOnReset(ResetPhase::AfterSales, 40, stockAdjustmentsTable.name(),
                       QStringLiteral("\"is_synced\" = 1 AND \"needs_sync\" = 0"));
}
