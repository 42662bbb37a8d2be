/*
 * Maps the point of sale's kept values onto single reads, writes and deletes in the settings
 * store, under fixed keys or one built from a customer id. The saved cart and the held orders
 * share a helper in which no value means delete, while the overdue count is only ever written or
 * read. The members are plain functions that return a task, not coroutines.
 */
#include "features/pos/repositories/pos_settings_repository.h"

#include "core/database/app_settings_dao.h"
#include "core/database/session_settings.h"

namespace {

// One key for each customer: id 42 gives "customer_overdue_count_42".
QString overdueKeyOf(qint64 customerId) { return QStringLiteral("customer_overdue_count_%1").arg(customerId); }

// Takes the store by reference (it lives as long as the database) and the
// rest by value: nothing of the repository is read after the first await.
QCoro::Task<void> keepOrDelete(AppSettingsDao& settings, QString key, std::optional<QString> text)
{
    // Only a missing text deletes; a text that is present but empty is still written.
    if (text)
        co_await settings.setValue(std::move(key), std::move(*text));
    else
        co_await settings.deleteValue(std::move(key));
}

} // namespace

QCoro::Task<std::optional<QString>> PosSettingsRepository::businessId() const
{
    return settings_.getValue(session_settings::kLocalBusinessId);
}

QCoro::Task<std::optional<QString>> PosSettingsRepository::savedCart() const { return settings_.getValue(kSavedCartKey); }

QCoro::Task<void> PosSettingsRepository::keepSavedCart(std::optional<QString> text) const
{
    return keepOrDelete(settings_, kSavedCartKey, std::move(text));
}

QCoro::Task<std::optional<QString>> PosSettingsRepository::heldOrders() const { return settings_.getValue(kHeldOrdersKey); }

QCoro::Task<void> PosSettingsRepository::keepHeldOrders(std::optional<QString> text) const
{
    return keepOrDelete(settings_, kHeldOrdersKey, std::move(text));
}

QCoro::Task<std::optional<qint64>> PosSettingsRepository::overdueCount(qint64 customerId) const
{
    return settings_.getIntValue(overdueKeyOf(customerId));
}

QCoro::Task<void> PosSettingsRepository::keepOverdueCount(qint64 customerId, qint64 count) const
{
    return settings_.setIntValue(overdueKeyOf(customerId), count);
}
