#include "features/sync/views/desktop/sync_step_messages.h"

#include "generated/l10n/s.h"

const QStringList& syncStepMessageKeys()
{
    static const QStringList keys{
        QStringLiteral("sync_step_fetching_business"),
        QStringLiteral("sync_step_initializing_local"),
        QStringLiteral("sync_step_fetching_customers"),
        QStringLiteral("sync_step_fetching_products"),
        QStringLiteral("sync_step_fetching_expense_categories"),
        QStringLiteral("sync_step_finalizing"),
        QStringLiteral("sync_step_completed"),
        QStringLiteral("sync_step_checking_recent_changes"),
        QStringLiteral("sync_step_fetching_units"),
        QStringLiteral("sync_step_fetching_categories"),
        QStringLiteral("sync_step_fetching_brands"),
        QStringLiteral("sync_step_fetching_warranties"),
        QStringLiteral("sync_step_fetching_agents"),
        QStringLiteral("sync_step_fetching_roles"),
        QStringLiteral("sync_step_fetching_customer_groups"),
        QStringLiteral("sync_step_fetching_taxes"),
        QStringLiteral("sync_step_fetching_adjustments"),
        QStringLiteral("sync_step_caching_purchases"),
        QStringLiteral("sync_step_caching_sells"),
        QStringLiteral("sync_step_caching_expenses"),
        QStringLiteral("sync_error_prefix"),
        QStringLiteral("sync_failedTitle"),
        QStringLiteral("sync_preparing"),
        QStringLiteral("sync_step_fetching_permissions"),
        QStringLiteral("sync_step_checking_register"),
        QStringLiteral("sync_step_fetching_users"),
        QStringLiteral("sync_step_caching_sell_returns"),
        QStringLiteral("sync_step_retrying_failed"),
    };
    return keys;
}

QString syncStepMessage(const S& s, const std::optional<QString>& key, const QString& fallback)
{
    if (!key)
        return fallback;
    if (!syncStepMessageKeys().contains(*key))
        return *key;
    return s.textByKey(*key).value_or(*key);
}
