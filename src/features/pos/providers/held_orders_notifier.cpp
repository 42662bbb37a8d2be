/*
 * Keeps a list of held carts in memory and mirrors it to one JSON text in the settings. That text
 * names one business with its orders and holds the orders of other businesses in an object keyed
 * by id. Loading picks the part of the current business; store() reads the text again before it
 * writes, so the other parts are carried over. Changes go into the list first and are written from
 * there. hold() and resume() undo theirs when the write fails, while the remaining changes go
 * through save() and stay in memory.
 */
#include "features/pos/providers/held_orders_notifier.h"

#include "core/logging/logger.h"
#include "features/pos/providers/cart_notifier.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

namespace {

const QString kBusinessKey = QStringLiteral("business_id");
const QString kOrdersKey = QStringLiteral("orders");
// The orders of the other businesses signed in on this computer, by business id.
const QString kOthersKey = QStringLiteral("other_businesses");

// Brings a stored id into the text form that business() returns, so the two can be compared: the
// number 12 and the text "12" both give "12", and a missing id gives "null".
QString businessText(const QJsonValue& v)
{
    if (v.isUndefined() || v.isNull())
        return QStringLiteral("null");
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return v.toString();
}

QJsonArray ordersArray(const QList<HeldOrder>& orders)
{
    QJsonArray list;
    for (const HeldOrder& o : orders)
        list.append(o.toJson());
    return list;
}

} // namespace

HeldOrdersNotifier::HeldOrdersNotifier(PosSettingsRepository* settings) : Notifier<QList<HeldOrder>>(QList<HeldOrder>()), settings_(settings) {}

QCoro::Task<QString> HeldOrdersNotifier::business()
{
    if (!settings_)
        co_return QStringLiteral("null");
    const std::optional<QString> id = co_await settings_->businessId();
    co_return id.value_or(QStringLiteral("null"));
}

QCoro::Task<void> HeldOrdersNotifier::load()
{
    if (!settings_)
        co_return;
    // Turns null when the notifier is destroyed during a wait. It has to be checked after each
    // co_await, before a member is touched.
    QPointer<HeldOrdersNotifier> self(this);
    try {
        const std::optional<QString> text = co_await settings_->heldOrders();
        // Dropped meanwhile (the business's state reset at a sign-out): the
        // business is asked through this notifier, which is gone.
        if (!self)
            co_return;
        const QString current = co_await business();
        if (!self)
            co_return;
        // Set before the text is parsed: it says that loading has ended, not that orders were
        // found. The handler below sets it after a failure too.
        loaded_ = true;
        if (!text)
            co_return;
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        if (!doc.isObject())
            throw AppException(QStringLiteral("the stored value is not a JSON object"));
        const QJsonObject stored = doc.object();
        // With business "7" signed in, a text whose business_id is 7 gives its top-level orders; a
        // text of another business gives the entry "7" among the others. A missing entry reads as
        // an empty array.
        QJsonValue orders;
        if (businessText(stored.value(kBusinessKey)) == current)
            orders = stored.value(kOrdersKey);
        else
            orders = stored.value(kOthersKey).toObject().value(current);
        // Filled completely before the state changes, so one unreadable order means that none of
        // the stored orders is shown.
        QList<HeldOrder> loaded;
        for (const QJsonValue& v : orders.toArray()) {
            if (!v.isObject())
                throw AppException(QStringLiteral("a held order is not a JSON object"));
            loaded.append(HeldOrder::fromJson(v.toObject()));
        }
        // Orders held before the load finished stay in front.
        setOrders(state() + loaded);
    } catch (const std::exception& e) {
        if (self)
            loaded_ = true;
        logger().warning(QStringLiteral("[HeldOrders] Not loaded: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> HeldOrdersNotifier::save()
{
    try {
        co_await store();
    } catch (const std::exception&) {
        // Logged by store().
    }
}

QCoro::Task<void> HeldOrdersNotifier::store()
{
    // Without settings this returns normally, so hold() then succeeds with the order in memory
    // only.
    if (!settings_)
        co_return;
    try {
        const QString current = co_await business();
        const std::optional<QString> text = co_await settings_->heldOrders();
        QJsonObject others;
        if (text) {
            const QJsonObject stored = QJsonDocument::fromJson(text->toUtf8()).object();
            others = stored.value(kOthersKey).toObject();
            // When the text was last written for another business, that business's orders move in
            // among the others. With business 3 stored and 7 current, the orders of 3 go under the
            // key "3" and 7 takes the top level. An empty list is not moved.
            const QString storedBusiness = businessText(stored.value(kBusinessKey));
            const QJsonArray storedOrders = stored.value(kOrdersKey).toArray();
            if (storedBusiness != current && !storedOrders.isEmpty())
                others.insert(storedBusiness, storedOrders);
        }
        // The current business's orders are written from memory at the top level, so an older
        // entry of it must not remain beside them.
        others.remove(current);
        // Read after the waits above, so changes made to the list meanwhile are written too.
        const QList<HeldOrder> orders = state();
        if (orders.isEmpty() && others.isEmpty()) {
            co_await settings_->keepHeldOrders(std::nullopt);
            co_return;
        }
        // The text "null" goes back to a JSON null, which businessText() reads as "null" again.
        QJsonObject value{{kBusinessKey, current == QLatin1String("null") ? QJsonValue(QJsonValue::Null)
                                                                          : QJsonValue(current)},
                          {kOrdersKey, ordersArray(orders)}};
        if (!others.isEmpty())
            value.insert(kOthersKey, others);
        co_await settings_->keepHeldOrders(QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[HeldOrders] Not saved: ") + QString::fromUtf8(e.what()));
        // Passed on so that hold() and resume() can undo their change.
        throw;
    }
}

HeldOrder HeldOrdersNotifier::orderOf(const CartState& cart, const QString& label) const
{
    HeldOrder order;
    const QDateTime now = QDateTime::currentDateTime();
    // The factor leaves free numbers between two milliseconds: a hold at millisecond 5 gets 5000,
    // and a second one in the same millisecond gets 5001.
    order.id = QString::number(now.toMSecsSinceEpoch() * 1000);
    // Two holds within one millisecond still get distinct ids.
    for (const HeldOrder& o : state())
        if (o.id == order.id)
            order.id = QString::number(order.id.toLongLong() + 1);
    order.label = label.trimmed();
    order.heldAt = now;
    if (cart.customer) {
        const QString shown = cart.customer->displayName();
        order.customer = shown.isEmpty() ? cart.customer->name.value_or(QString()) : shown;
    }
    // Counts the cart's lines, not the units in them.
    order.items = int(cart.items.size());
    order.total = cart.finalTotal();
    order.cart = cart.toJson();
    return order;
}

QCoro::Task<HeldOrder> HeldOrdersNotifier::hold(CartState cart, QString label)
{
    const HeldOrder order = orderOf(cart, label);
    // The order has to be in the list before store() runs, because store() writes whatever the
    // list holds.
    setOrders(QList<HeldOrder>{order} + state());
    try {
        co_await store();
    } catch (const std::exception&) {
        // Not kept: the caller keeps the cart on screen instead.
        QList<HeldOrder> orders = state();
        // Starts from the list as it is now and removes by id, so changes made during the write
        // survive the undo.
        orders.removeIf([&](const HeldOrder& o) { return o.id == order.id; });
        setOrders(std::move(orders));
        throw;
    }
    co_return order;
}

QCoro::Task<std::optional<CartState>> HeldOrdersNotifier::resume(QString id, CartState current, QString label)
{
    QList<HeldOrder> orders = state();
    const auto found = std::find_if(orders.begin(), orders.end(), [&](const HeldOrder& o) { return o.id == id; });
    if (found == orders.end())
        co_return std::nullopt;
    // Kept as a number because the iterator is no longer valid after the removal; the undo below
    // needs the position.
    const qsizetype at = found - orders.begin();
    const HeldOrder taken = *found;
    // Read first: a held cart that does not read stays held, and the cart on
    // screen stays where it is.
    CartState cart = CartState::fromJson(taken.cart);
    orders.removeAt(at);
    std::optional<QString> putAside;
    // An empty cart on screen is not put aside. With A, B and C held, resuming B while D is on
    // screen gives D, A, C.
    if (!current.items.isEmpty()) {
        const HeldOrder order = orderOf(current, label);
        putAside = order.id;
        orders.prepend(order);
    }
    setOrders(std::move(orders));
    try {
        co_await store();
    } catch (const std::exception&) {
        // The stored list is still the one before this step: so is the list
        // here (other changes made meanwhile stay).
        QList<HeldOrder> back = state();
        if (putAside)
            back.removeIf([&](const HeldOrder& o) { return o.id == *putAside; });
        // In the same example the undo removes D and puts B back at position 1, giving A, B, C.
        // The position is capped because the list may have become shorter during the write.
        if (std::none_of(back.begin(), back.end(), [&](const HeldOrder& o) { return o.id == taken.id; }))
            back.insert(std::min(at, back.size()), taken);
        setOrders(std::move(back));
        throw;
    }
    co_return cart;
}

QCoro::Task<std::optional<CartState>> HeldOrdersNotifier::take(QString id)
{
    QList<HeldOrder> orders = state();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (orders[i].id != id)
            continue;
        // Removes from a local copy only, so an exception while reading the cart leaves the shown
        // list complete.
        const HeldOrder taken = orders.takeAt(i);
        // Read the cart first: an unreadable one stays held.
        CartState cart = CartState::fromJson(taken.cart);
        setOrders(orders);
        // A failed write is only logged here, so the cart is still handed to the caller.
        co_await save();
        co_return cart;
    }
    co_return std::nullopt;
}

// An id that is not held leaves the orders as they are, but the list is still set and written.
QCoro::Task<void> HeldOrdersNotifier::remove(QString id)
{
    QList<HeldOrder> orders = state();
    orders.removeIf([&](const HeldOrder& o) { return o.id == id; });
    setOrders(orders);
    co_await save();
}

QCoro::Task<void> HeldOrdersNotifier::rename(QString id, QString label)
{
    QList<HeldOrder> orders = state();
    for (HeldOrder& o : orders)
        if (o.id == id)
            o.label = label.trimmed();
    setOrders(orders);
    co_await save();
}

#include "moc_held_orders_notifier.cpp"
