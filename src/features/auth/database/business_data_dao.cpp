#include "features/auth/database/business_data_dao.h"

#include "core/database/connection.h"
#include "core/logging/logger.h"

namespace {

struct TableStep {
    const char* table;
    const char* condition; // empty: every row
};

// In this order. The product step leaves the sale lines alone: lines of sales
// not yet sent must survive; the sales step removes the lines of the synced
// sales it removes.
constexpr TableStep kBeforeSales[] = {
    {"business_locations", ""},
    {"business_details", ""},
    {"variation_location_details_table", ""},
    {"variations", ""},
    {"products_table", ""},
    {"customers_table", ""},
};

constexpr TableStep kAfterSales[] = {
    {"purchase_lines_table", ""},
    {"purchases_table", ""},
    {"expenses_table", ""},
    {"stock_adjustments_table", "\"is_synced\" = 1 AND \"needs_sync\" = 0"},
    {"units_table", "\"needs_sync\" = 0"},
    {"categories_table", ""},
    {"brands_table", "\"needs_sync\" = 0"},
    {"warranties_table", "\"needs_sync\" = 0"},
    {"sales_commission_agents_table", "\"needs_sync\" = 0"},
    {"roles_table", ""},
    {"customer_groups_table", "\"needs_sync\" = 0"},
    {"tax_rates_table", ""},
    {"expense_categories", ""},
};

constexpr TableStep kAfterUsers[] = {
    {"cash_registers_table", ""},
    {"cash_register_details_table", ""},
    {"queued_operations_table", ""},
    {"wf_sales", ""},
    {"wf_riders", ""},
    {"wf_purchases", ""},
};

void runStep(Connection& c, const TableStep& step)
{
    const QString table = QString::fromLatin1(step.table);
    if (!c.tableExists(table))
        return;
    QString sql = QStringLiteral("DELETE FROM \"%1\"").arg(table);
    if (*step.condition)
        sql += QStringLiteral(" WHERE ") + QLatin1String(step.condition);
    c.execute(sql);
}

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

void BusinessDataDao::clearBeforeSalesIn(Connection& c)
{
    for (const TableStep& step : kBeforeSales)
        runStep(c, step);
}

void BusinessDataDao::clearSyncedSalesIn(Connection& c) { clearSyncedSales(c); }

void BusinessDataDao::clearAfterSalesIn(Connection& c)
{
    for (const TableStep& step : kAfterSales)
        runStep(c, step);
}

void BusinessDataDao::clearAfterUsersIn(Connection& c)
{
    for (const TableStep& step : kAfterUsers)
        runStep(c, step);
}
