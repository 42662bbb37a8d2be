#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class AppSettingsDao;

// What the point of sale keeps on this computer beside its tables, in the
// settings store: the autosaved cart, the held orders, the last overdue
// count the server gave for each customer, and the business the local data
// belongs to. Each call hands the store's own task on, so a call made by an
// object that goes away meanwhile still completes. Failures reach the caller.
class PosSettingsRepository
{
public:
    static inline const QString kSavedCartKey = QStringLiteral("pos_autosave_cart");
    static inline const QString kHeldOrdersKey = QStringLiteral("pos_held_orders");

    explicit PosSettingsRepository(AppSettingsDao& settings) : settings_(settings) {}

    // The business of the local data; none before the first sign-in.
    QCoro::Task<std::optional<QString>> businessId() const;
    QCoro::Task<std::optional<QString>> savedCart() const;
    // None deletes the saved cart.
    QCoro::Task<void> keepSavedCart(std::optional<QString> text) const;
    QCoro::Task<std::optional<QString>> heldOrders() const;
    // None deletes the held orders of every business.
    QCoro::Task<void> keepHeldOrders(std::optional<QString> text) const;
    QCoro::Task<std::optional<qint64>> overdueCount(qint64 customerId) const;
    QCoro::Task<void> keepOverdueCount(qint64 customerId, qint64 count) const;

private:
    AppSettingsDao& settings_;
};
