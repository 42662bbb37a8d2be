/*
 * Forgets the stored offline logins first, then deletes one setting and runs the table wipe as a
 * single database transaction. The table wipe follows a fixed order around the sales and users
 * tables and ends with the settings matched by the prefix list. An exception from the setting or
 * table steps is stored, turned into text and logged.
 */
#include "features/auth/repositories/business_data_reset.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/http/http_cache_dao.h"
#include "core/logging/logger.h"
#include "features/auth/database/business_data_dao.h"
#include "features/auth/service/offline_logins.h"
#include "features/auth/service/secure_storage_service.h"
#include "features/users/database/user_dao.h"

#include <exception>

const QStringList& businessSettingPrefixes()
{
    // Entries are compared as beginnings of keys, so a full name such as "lastOpen" also takes in
    // any longer key that starts with it. Choose a new entry narrow enough not to catch settings
    // that must outlive a change of business.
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
    // Keep this order: sales have their own step between two groups of tables, and another group
    // waits until the users are gone.
    BusinessDataDao::clearBeforeSalesIn(c);
    BusinessDataDao::clearSyncedSalesIn(c);
    BusinessDataDao::clearAfterSalesIn(c);
    if (c.tableExists(QStringLiteral("users")))
        UserDao::clearUsers(c);
    BusinessDataDao::clearAfterUsersIn(c);
    HttpCacheDao::clearIn(c);
    for (const QString& prefix : businessSettingPrefixes())
        AppSettingsDao::deleteKeysWithPrefixIn(c, prefix);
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
            // Rethrowing is how the stored exception's type is recovered; one not derived from
            // std::exception gets a fixed text.
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {
            text = QStringLiteral("unknown failure");
        }
        logger().error(QStringLiteral("[AuthRepository] Clearing local business data failed; nothing was removed."), text);
    }
}
