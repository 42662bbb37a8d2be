// What the sales bring to the local database: the sales, their lines and
// payments, the invoice-number search; and the reset that keeps the sales not
// sent yet.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "core/logging/logger.h"
#include "features/sell/database/sell_lines_table.h"
#include "features/sell/database/sell_payment_lines_table.h"
#include "features/sell/database/sell_search_index.h"
#include "features/sell/database/sells_table.h"

namespace {

// The synced sales and their lines; sales not yet sent keep their lines.
void clearSyncedSales(Connection& c)
{
    if (!c.tableExists(QStringLiteral("sells_table")))
        return;
    int lines = 0;
    if (c.tableExists(QStringLiteral("sell_lines_table")))
        lines = c.execute(QStringLiteral("DELETE FROM \"sell_lines_table\" WHERE \"local_sell_id\" IN "
                                         "(SELECT \"local_id\" FROM \"sells_table\" WHERE \"needs_sync\" = 0)"));
    const int sales = c.execute(QStringLiteral("DELETE FROM \"sells_table\" WHERE \"needs_sync\" = 0"));
    logger().info(QStringLiteral("SellDAO: Cleared %1 synced sells and %2 associated lines. Unsynced sells were preserved.")
                      .arg(sales)
                      .arg(lines));
}

} // namespace

POS_SCHEMA(feature_sell)
{
    parts.table(7, sellsTable);
    parts.table(8, sellLinesTable);
    parts.table(33, sellPaymentLinesTable);
    parts.indexes(110, kSellIndexes);
    // Files written at this version before the tables were registered lack them.
    parts.onOpen(290, QStringLiteral("sales tables"), [](Connection& c) {
        c.executeScript(sellsTable.createSql());
        c.executeScript(sellLinesTable.createSql());
        c.executeScript(sellPaymentLinesTable.createSql());
    });
    // The invoice-number index of the sales lists' search, once its table is there.
    parts.onOpen(320, QStringLiteral("sales search index"), &ensureSellSearchIndex);
    parts.resetRoutine(ResetPhase::SyncedSales, 10, QStringLiteral("synced sales"), &clearSyncedSales);
}
