// What the stock transfers bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/stock_transfers/database/stock_transfers_table.h"

namespace stock_transfers_detail {
// Each entry ties a column to the record member read from it and the companion member written to
// it, so a new field needs an entry here as well as in both structs. server_id is unique yet may
// be null, and nulls do not collide: several transfers waiting for their first upload can sit side
// by side, but two rows can never hold the same server id.
const Table<TR, TC> transfers{
    QStringLiteral("stock_transfers_table"),
    {
        column("local_id", "localId", &TR::localId, &TC::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &TR::serverId, &TC::serverId, kUnique),
        column("from_location_id", "fromLocationId", &TR::fromLocationId, &TC::fromLocationId),
        column("to_location_id", "toLocationId", &TR::toLocationId, &TC::toLocationId),
        column("status", "status", &TR::status, &TC::status),
        column("transaction_date", "transactionDate", &TR::transactionDate, &TC::transactionDate),
        column("ref_no", "refNo", &TR::refNo, &TC::refNo),
        column("shipping_charges", "shippingCharges", &TR::shippingCharges, &TC::shippingCharges).withDefault(QStringLiteral("0.0")),
        column("final_total", "finalTotal", &TR::finalTotal, &TC::finalTotal),
        column("additional_notes", "additionalNotes", &TR::additionalNotes, &TC::additionalNotes),
        column("created_by", "createdBy", &TR::createdBy, &TC::createdBy),
        column("needs_sync", "needsSync", &TR::needsSync, &TC::needsSync).withDefault(QStringLiteral("0")),
        column("is_synced", "isSynced", &TR::isSynced, &TC::isSynced).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &TR::isDeletedLocally, &TC::isDeletedLocally).withDefault(QStringLiteral("0")),
        column("stock_applied", "stockApplied", &TR::stockApplied, &TC::stockApplied).withDefault(QStringLiteral("0")),
    }};
} // namespace stock_transfers_detail

namespace stock_transfers_detail {
// Lines point at their transfer's local_id rather than its server_id, so they can be stored before
// the server has given the transfer an id, and need no rewriting once it does.
const Table<LR, LC> lines{
    QStringLiteral("stock_transfer_lines_table"),
    {
        column("local_id", "localId", &LR::localId, &LC::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &LR::serverId, &LC::serverId, kUnique),
        column("local_stock_transfer_id", "localStockTransferId", &LR::localStockTransferId, &LC::localStockTransferId)
            .references(QStringLiteral("stock_transfers_table"), QStringLiteral("local_id")),
        column("product_id", "productId", &LR::productId, &LC::productId),
        column("variation_id", "variationId", &LR::variationId, &LC::variationId),
        column("quantity", "quantity", &LR::quantity, &LC::quantity),
        column("unit_price", "unitPrice", &LR::unitPrice, &LC::unitPrice),
    }};
} // namespace stock_transfers_detail

// The transfers table comes before the lines table wherever tables are created, because the lines
// reference it; clearing goes the other way round.
POS_SCHEMA(feature_stock_transfers)
{
    parts.table(30, stockTransfersTable);
    parts.table(31, stockTransferLinesTable);
    // The positions 30 and 31 repeat those given to the table registrations above, keeping the
    // parent ahead of its lines.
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
        // A table created from the current definition already has the column, and adding it twice
        // would fail, hence the look first. Rows already there take the column's default of 0.
        if (!c.columnNames(stockTransfersTable.name()).contains(QStringLiteral("stock_applied")))
            c.execute(stockTransfersTable.addColumnSql(QStringLiteral("stock_applied")));
    });
    // Another business's transfers go with its data; those made here and not
    // sent yet stay, with their lines.
    parts.clearOnReset(ResetPhase::AfterSales, 41, stockTransferLinesTable.name(),
                       QStringLiteral("\"local_stock_transfer_id\" IN (SELECT \"local_id\" FROM \"stock_transfers_table\" "
                                      "WHERE \"is_synced\" = 1 AND \"needs_sync\" = 0)"));
    // Cleared after the lines, whose condition looks up these very rows: with the transfers gone
    // first, the subquery would match nothing and the lines would stay behind without a parent.
    // Both conditions must change together. A row with is_synced 1 and needs_sync 0 goes; one with
    // is_synced 1 and needs_sync 1 stays, and so do its lines.
    parts.clearOnReset(ResetPhase::AfterSales, 42, stockTransfersTable.name(),
                       QStringLiteral("\"is_synced\" = 1 AND \"needs_sync\" = 0"));
}
