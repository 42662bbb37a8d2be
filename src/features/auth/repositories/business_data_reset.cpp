#include "features/auth/repositories/business_data_reset.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/logging/logger.h"
#include "features/auth/service/offline_logins.h"
#include "features/auth/service/secure_storage_service.h"
#include "features/users/database/user_dao.h"

#include <exception>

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
    {"http_cache", ""},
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

QString likePrefix(const QString& prefix)
{
    QString escaped = prefix;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

} // namespace

const QStringList& businessSettingPrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("wf_offline_"),      QStringLiteral("web_form_"),
        QStringLiteral("receipt_profile_"), QStringLiteral("receipt_snapshot"),
        QStringLiteral("receipt_page_css"), QStringLiteral("terminal_series_"),
        QStringLiteral("terminal_next_"),   QStringLiteral("purchases_offline_since_"),
        QStringLiteral("recent_sells_"),    QStringLiteral("customer_overdue_count_"),
        QStringLiteral("cachedPaymentMethods"), QStringLiteral("cachedCurrentUserAuthProfile"),
        QStringLiteral("lastOpen"),         QStringLiteral("lastRegisterStatus"),
        QStringLiteral("last_full_"),       QStringLiteral("initial_product_sync_done"),
        QStringLiteral("sync_identity"),
    };
    return prefixes;
}

void clearBusinessTables(Connection& c)
{
    for (const TableStep& step : kBeforeSales)
        runStep(c, step);
    clearSyncedSales(c);
    for (const TableStep& step : kAfterSales)
        runStep(c, step);
    if (c.tableExists(QStringLiteral("users")))
        UserDao::clearUsers(c);
    for (const TableStep& step : kAfterUsers)
        runStep(c, step);
    // "_" and "%" of a prefix are literal: only keys that really begin with it go.
    for (const QString& prefix : businessSettingPrefixes())
        c.execute(QStringLiteral("DELETE FROM app_settings WHERE key LIKE ? ESCAPE '\\'"), {likePrefix(prefix)});
}

QCoro::Task<void> clearAllBusinessData(AppDatabase& db, AppSettingsDao& settings, SecureStorageService& storage)
{
    co_await OfflineLogins(storage).forgetAll();
    std::exception_ptr failure;
    try {
        co_await settings.deleteValue(QStringLiteral("lastRegisterStatus"));
        co_await db.transaction([](Connection& c) { clearBusinessTables(c); });
        logger().info(QStringLiteral("[AuthRepository] Local business data cleared."));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        QString text;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {
            text = QStringLiteral("unknown failure");
        }
        logger().error(QStringLiteral("[AuthRepository] Clearing local business data failed; nothing was removed."), text);
    }
}
