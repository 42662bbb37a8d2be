// What the stock adjustments bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/stock_adjustments/database/stock_adjustments_table.h"

namespace stock_adjustments_detail {
// The header declares this object extern, which gives the const external linkage, so the reference
// stockAdjustmentsTable can bind to it from other sources. A column ties its SQL name to one
// member of the row and one of the companion, so a new field has to be added in both structs too.
// Adjustments made here have no server id at first; SQL lets a unique column hold several NULLs,
// so they can sit side by side.
const Table<AR, AC> adjustments{
    QStringLiteral("stock_adjustments_table"),
    {
        column("local_id", "localId", &AR::localId, &AC::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &AR::serverId, &AC::serverId, kUnique),
        column("transaction_date", "transactionDate", &AR::transactionDate, &AC::transactionDate),
        column("ref_no", "refNo", &AR::refNo, &AC::refNo),
        column("location_id", "locationId", &AR::locationId, &AC::locationId),
        column("adjustment_type", "adjustmentType", &AR::adjustmentType, &AC::adjustmentType),
        column("final_total", "finalTotal", &AR::finalTotal, &AC::finalTotal),
        column("total_amount_recovered", "totalAmountRecovered", &AR::totalAmountRecovered, &AC::totalAmountRecovered)
            .withDefault(QStringLiteral("0.0")),
        column("additional_notes", "additionalNotes", &AR::additionalNotes, &AC::additionalNotes),
        column("added_by", "addedBy", &AR::addedBy, &AC::addedBy),
        column("location_name", "locationName", &AR::locationName, &AC::locationName),
        column("is_synced", "isSynced", &AR::isSynced, &AC::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &AR::needsSync, &AC::needsSync).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &AR::isDeletedLocally, &AC::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &AR::lastModifiedOffline, &AC::lastModifiedOffline),
        column("stock_applied", "stockApplied", &AR::stockApplied, &AC::stockApplied).withDefault(QStringLiteral("0")),
    }};
} // namespace stock_adjustments_detail

namespace stock_adjustments_detail {
// A line can point to its adjustment by local id or by server id, because a downloaded line
// carries no real local parent id. The second reference relies on server_id being unique in the
// adjustments table, since a foreign key has to target a unique column.
const Table<LR, LC> lines{
    QStringLiteral("stock_adjustment_lines_table"),
    {
        column("local_id", "localId", &LR::localId, &LC::localId, kPrimaryKeyAuto),
        column("local_adjustment_id", "localAdjustmentId", &LR::localAdjustmentId, &LC::localAdjustmentId)
            .references(QStringLiteral("stock_adjustments_table"), QStringLiteral("local_id")),
        column("adjustment_server_id", "adjustmentServerId", &LR::adjustmentServerId, &LC::adjustmentServerId)
            .references(QStringLiteral("stock_adjustments_table"), QStringLiteral("server_id")),
        column("product_id", "productId", &LR::productId, &LC::productId),
        column("variation_id", "variationId", &LR::variationId, &LC::variationId),
        column("quantity", "quantity", &LR::quantity, &LC::quantity),
        column("unit_price", "unitPrice", &LR::unitPrice, &LC::unitPrice),
        column("product_name", "productName", &LR::productName, &LC::productName),
        column("variation_name", "variationName", &LR::variationName, &LC::variationName),
        column("unit_name", "unitName", &LR::unitName, &LC::unitName),
    }};
} // namespace stock_adjustments_detail

POS_SCHEMA(feature_stock_adjustments)
{
    // Adjustments come before their lines, here and in the create steps, since the lines'
    // references name the adjustments table.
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
        // The replacement edits a string in place, so it works on a copy of the const text.
        // "CREATE UNIQUE INDEX s_adjustment_server_id_idx" becomes "CREATE UNIQUE INDEX IF NOT
        // EXISTS s_adjustment_server_id_idx", which lets the hook run on a file that already has
        // the index. The match is case-sensitive, so a new index text must keep INDEX in capitals
        // with a space after it.
        for (const auto& [name, sql] : kStockAdjustmentIndexes)
            c.execute(QString(sql).replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS ")));
    });
    // Files made before the stock moves of records made here were kept get
    // the flag; their rows count as never applied.
    parts.onOpen({300, 4}, QStringLiteral("stock tables"), [](Connection& c) {
        // Adding a column that exists is an SQL error, and a table made from the current
        // definition has it already, so the column names are checked first.
        if (!c.columnNames(stockAdjustmentsTable.name()).contains(QStringLiteral("stock_applied")))
            c.execute(stockAdjustmentsTable.addColumnSql(QStringLiteral("stock_applied")));
    });
    // Adjustments made here and not sent yet stay; the lines of the others go
    // with them (the database does not cascade).
    parts.clearOnReset(ResetPhase::AfterSales, 39, stockAdjustmentLinesTable.name(),
                       QStringLiteral("\"local_adjustment_id\" IN (SELECT \"local_id\" FROM \"stock_adjustments_table\" "
                                      "WHERE \"is_synced\" = 1 AND \"needs_sync\" = 0)"));
    // The condition of the lines above selects from this table, so these rows must still exist
    // when that step runs. A row with needs_sync = 1 stays even if it is synced.
    parts.clearOnReset(ResetPhase::AfterSales, 40, stockAdjustmentsTable.name(),
                       QStringLiteral("\"is_synced\" = 1 AND \"needs_sync\" = 0"));
}
