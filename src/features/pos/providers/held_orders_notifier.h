#pragma once

#include "core/providers/notifier.h"
#include "core/providers/task_scope.h"
#include "features/pos/models/cart_state.h"
#include "features/pos/models/held_order.h"
#include "features/pos/repositories/pos_settings_repository.h"

#include <QCoroTask>
#include <QList>

#include <optional>

// The carts held on this computer, newest first, kept in "pos_held_orders".
// They belong to the business of the local data: the stored value keeps each
// business's orders apart, so another business signed in here neither sees
// nor overwrites them.
class HeldOrdersNotifier : public Notifier<QList<HeldOrder>>
{
    Q_OBJECT
public:
    static inline const QString kKey = PosSettingsRepository::kHeldOrdersKey;

    explicit HeldOrdersNotifier(PosSettingsRepository* settings);

    // Reads the stored orders of the current business.
    QCoro::Task<void> load();
    // load() for the provider that builds this notifier: held until it ends.
    void start() { calls_.start(load()); }
    bool loaded() const { return loaded_; }

    // Throws when the order cannot be stored; the list is then as before.
    QCoro::Task<HeldOrder> hold(CartState cart, QString label);
    // The held cart, removed from the list; none when the id is not held.
    QCoro::Task<std::optional<CartState>> take(QString id);
    // Takes the held cart `id` back and puts `current` aside under `label`
    // (when it has lines) in one step: when the held cart cannot be read or
    // the list cannot be stored, it throws and nothing has changed. None (and
    // no change) when the id is no longer held.
    QCoro::Task<std::optional<CartState>> resume(QString id, CartState current, QString label);
    QCoro::Task<void> remove(QString id);
    QCoro::Task<void> rename(QString id, QString label);

private:
    // Writes the list; throws when it cannot.
    QCoro::Task<void> store();
    // Writes the list; a failure is logged, the list in memory keeps the change.
    QCoro::Task<void> save();
    HeldOrder orderOf(const CartState& cart, const QString& label) const;
    QCoro::Task<QString> business();
    void setOrders(QList<HeldOrder> orders) { setState(std::move(orders)); }

    PosSettingsRepository* settings_;
    bool loaded_ = false;
    TaskScope calls_;
};
