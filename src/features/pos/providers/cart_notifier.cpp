/*
 * Keeps the state of the point-of-sale cart and saves it so that an unfinished order can be put
 * back. An edit copies the current state, changes the copy and hands it to publish, which gives
 * the lines the shared tax table and sets the state. The changed signal then runs onCartChanged,
 * which either restarts the autosave timer or, for an empty cart, deletes the saved copy. The
 * remembered customer, the autosave memory and the tax table live in the context's shared memory,
 * so they can outlast one notifier. Coroutines check after a wait that the notifier is still alive
 * and not disposed before they touch it.
 */
#include "features/pos/providers/cart_notifier.h"

#include "features/products/models/variation_names.h"

#include "features/pos/repositories/pos_settings_repository.h"
#include "core/logging/logger.h"
#include "core/utils/pos_settings.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include "generated/failure_text.h"

namespace {

// Comes to 604,800,000 ms, the unit msecsTo returns when a saved order's age is checked.
constexpr qint64 kAutosaveMaxAgeMs = 7LL * 24 * 60 * 60 * 1000;

// NaN is handled first because it compares false with everything and std::clamp needs ordered
// values. A percentage of 120 becomes 100, a fixed amount of -5 becomes 0, and an infinite fixed
// amount becomes the largest finite double.
double clampDiscount(const QString& type, double value)
{
    if (std::isnan(value))
        return 0;
    if (type == CartItem::kPercentage)
        return std::clamp(value, 0.0, 100.0);
    return std::clamp(value, 0.0, std::numeric_limits<double>::max());
}

// Stores or deletes the saved cart. Failures are ignored: the cart itself is
// unaffected, and the next change writes again.
QCoro::Task<void> writeSetting(QCoro::Task<void> write)
{
    try {
        co_await std::move(write);
    } catch (...) {
    }
}

} // namespace

// The timer is single-shot and start() restarts its countdown, so a burst of changes ends in one
// save after the last of them.
CartNotifier::CartNotifier(CartContext context) : context_(std::move(context))
{
    autosaveTimer_.setSingleShot(true);
    autosaveTimer_.setTimerType(Qt::PreciseTimer);
    autosaveTimer_.setInterval(context_.autosaveDelayMs);
    // writeAutosave takes its cart by value, so the running save keeps its own copy while
    // pendingAutosave_ may already be replaced by a newer state.
    connect(&autosaveTimer_, &QTimer::timeout, this, [this] { calls_.start(writeAutosave(pendingAutosave_)); });
    connect(this, &NotifierBase::changed, this, &CartNotifier::onCartChanged);
}

CartNotifier::~CartNotifier() { autosaveTimer_.stop(); }

QHash<int, double> CartNotifier::taxRates() const
{
    return context_.memory->taxRates ? *context_.memory->taxRates : QHash<int, double>();
}

// The table is immutable and shared by pointer, so a new one is created instead of changing the
// old one under carts that still refer to it. Publishing the unchanged state is what carries the
// new table to the lines.
void CartNotifier::setTaxRates(QHash<int, double> rates)
{
    context_.memory->taxRates = std::make_shared<const QHash<int, double>>(std::move(rates));
    publish(state());
}

// Overwrites whatever table the incoming lines carry, including lines rebuilt from JSON. A state
// set without passing through here would keep lines with an older table, or none.
void CartNotifier::publish(CartState next)
{
    for (CartItem& item : next.items)
        item.taxRateTable = context_.memory->taxRates;
    setState(std::move(next));
}

// Names are compared trimmed and in lower case, so " Walk-In Customer " matches. With no default
// and no such name, the ids -2, 7 and 4 give the contact with id 4; with only -2 and 0, the first
// contact in the list is taken.
std::optional<Contact> CartNotifier::defaultCustomerOf(const QList<Contact>& contacts)
{
    for (const Contact& c : contacts)
        if (c.isDefault)
            return c;
    for (const Contact& c : contacts) {
        const QString name = c.name.value_or(QString()).trimmed().toLower();
        if (name == QLatin1String("walk-in customer") || name == QLatin1String("consumidor final"))
            return c;
    }
    const Contact* lowest = nullptr;
    for (const Contact& c : contacts)
        if (c.id > 0 && (!lowest || c.id < lowest->id))
            lowest = &c;
    if (lowest)
        return *lowest;
    if (!contacts.isEmpty())
        return contacts.first();
    return std::nullopt;
}

QString CartNotifier::quantityText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Text with an exponent, and infinity or NaN, is left alone, since ".0" after it would not
    // form a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

// Fails closed: without a settings source, without settings or without the key, the stock limit
// applies.
bool CartNotifier::oversellingAllowed() const
{
    const std::optional<QJsonObject> settings = context_.posSettings ? context_.posSettings() : std::nullopt;
    if (!settings || !settings->contains(QStringLiteral("allow_overselling")))
        return false;
    return settingOn(settings->value(QStringLiteral("allow_overselling")));
}

// The group's price is per base unit, so 2.50 with a multiplier of 12 gives 30 for the larger
// unit.
double CartNotifier::priceFor(const VariationDetail& variation, std::optional<int> priceGroupId, double multiplier) const
{
    return variation.effectiveSellPrice(priceGroupId) * multiplier;
}

void CartNotifier::replaceItems(QList<CartItem> items)
{
    publish(state().copyWith([&](CartState& s) { s.items = std::move(items); }));
}

// The stock check runs before anything is changed, so a thrown CartStockError leaves the cart as
// it was. The quantity is counted in the unit of the line already in the cart, or in base units
// when there is none. The test is written as !(quantity > 0) so that NaN is refused together with
// zero and negatives.
void CartNotifier::addItem(const Product& product, const VariationDetail& variation, int locationId, double quantity,
                           bool bypassStockCheck)
{
    if (disposed_ || !(quantity > 0))
        return;
    const CartState& cart = state();
    const CartItem* line = cart.lineOf(variation.id);
    if (product.enableStock && !bypassStockCheck && !oversellingAllowed()) {
        const double available = variation.quantityForLocation(locationId);
        const double multiplier = line ? line->unitMultiplier : 1.0;
        // Every line of the variation counts, each in its own unit.
        const double requested = cart.baseQuantityOf(variation.id) + multiplier * quantity;
        if (requested > available) {
            const QString name = productWithVariationName(product.name, variation.name);
            throw l10n::failure<CartStockError>([&](const S& s) {
                return s.cart_failure_quantityExceedsStock(quantityText(requested), name, quantityText(available));
            });
        }
    }
    QList<CartItem> items = cart.items;
    bool merged = false;
    // A line of 2 dozen plus 1 becomes 3 dozen, not 25 pieces, and keeps its unit price, even one
    // typed by hand. Stopping at the first match keeps the quantity from being added twice.
    for (CartItem& item : items) {
        if (item.variationId() == variation.id) {
            item.quantity += quantity;
            merged = true;
            break;
        }
    }
    // A new line starts in the base unit, hence the multiplier 1.0, at the price of the group
    // chosen for the cart.
    if (!merged)
        items.append(CartItem(product, variation, quantity, priceFor(variation, cart.sellingPriceGroupId, 1.0)));
    replaceItems(std::move(items));
}

// Works in base units and converts to the line's unit at the end. With 30 in stock, 6 held by
// other lines and a multiplier of 12, the result is (30 - 6) / 12 = 2. The result is 0 when the
// other lines already use up the stock.
std::optional<double> CartNotifier::maxQuantityFor(int variationId, int locationId) const
{
    const CartItem* line = state().lineOf(variationId);
    if (!line || !line->product->enableStock || oversellingAllowed())
        return std::nullopt;
    const double available = line->variation->quantityForLocation(locationId);
    // Base units held by the variation's other lines are not free for this one.
    const double others = state().baseQuantityOf(variationId) - line->baseQuantity();
    // A multiplier that is zero or negative counts as 1, which keeps the division below defined.
    const double multiplier = line->unitMultiplier > 0 ? line->unitMultiplier : 1.0;
    return std::max((available - others) / multiplier, 0.0);
}

// The small tolerance absorbs floating-point error: 0.1 + 0.2 is slightly more than 0.3, yet must
// pass when the limit is 0.3. The message states the limit in the line's own unit.
std::optional<QString> CartNotifier::checkQuantity(int variationId, int locationId, double quantity) const
{
    const std::optional<double> max = maxQuantityFor(variationId, locationId);
    if (!max || quantity <= *max + 1e-9)
        return std::nullopt;
    return S::of(nullptr).cart_stockError_message(quantityText(*max));
}

// Zero, a negative number or NaN removes the variation instead of storing a line without a
// quantity. No stock limit is applied here; checkQuantity answers that question.
void CartNotifier::updateQuantity(int variationId, double quantity)
{
    if (disposed_)
        return;
    if (!(quantity > 0)) {
        removeItem(variationId);
        return;
    }
    QList<CartItem> items = state().items;
    for (CartItem& item : items) {
        if (item.variationId() == variationId) {
            if (item.quantity == quantity)
                return;
            item.quantity = quantity;
            replaceItems(std::move(items));
            return;
        }
    }
}

// Takes out every line of the variation, and publishes only if one was found, so an unknown id
// does not restart the autosave.
void CartNotifier::removeItem(int variationId)
{
    if (disposed_)
        return;
    QList<CartItem> items = state().items;
    const qsizetype removed = items.removeIf([&](const CartItem& i) { return i.variationId() == variationId; });
    if (removed > 0)
        replaceItems(std::move(items));
}

// Prices that are zero, negative or NaN are ignored. A difference up to 0.001 counts as no change:
// 9.99 to 9.9905 is skipped, 9.99 to 10.00 is stored. The price holds until setItemUnit or
// setSellingPriceGroup calculates it anew.
void CartNotifier::updateUnitPrice(int variationId, double price)
{
    if (disposed_ || !(price > 0))
        return;
    QList<CartItem> items = state().items;
    for (CartItem& item : items) {
        if (item.variationId() == variationId) {
            if (std::abs(item.unitPrice - price) <= 0.001)
                return;
            item.unitPrice = price;
            replaceItems(std::move(items));
            return;
        }
    }
}

// The number on the line stays while its meaning changes: 2 pieces become 2 dozen. The price is
// calculated again from the variation and the cart's price group, which replaces a price typed by
// hand.
void CartNotifier::setItemUnit(int variationId, const Unit& unit, int baseUnitId)
{
    if (disposed_)
        return;
    QList<CartItem> items = state().items;
    for (CartItem& item : items) {
        if (item.variationId() != variationId)
            continue;
        // The base unit is stored as no sub-unit with multiplier 1, whatever multiplier the unit
        // itself carries. Another unit without a multiplier also counts as 1.
        const bool isBase = unit.id && *unit.id == baseUnitId;
        const double multiplier = isBase ? 1.0 : unit.baseUnitMultiplier.value_or(1.0);
        item.unitPrice = priceFor(*item.variation, state().sellingPriceGroupId, multiplier);
        item.selectedSubUnitId = isBase ? std::nullopt : unit.id;
        item.unitMultiplier = multiplier;
        replaceItems(std::move(items));
        return;
    }
}

// Applies to every line of the variation, but publishes once at the end and only if a line really
// changed. A new type counts as a change even when the value is the same, since 10 percent and a
// fixed 10 differ.
void CartNotifier::updateLineDiscount(int variationId, const QString& type, double value)
{
    if (disposed_)
        return;
    const double clamped = clampDiscount(type, value);
    QList<CartItem> items = state().items;
    bool changed = false;
    for (CartItem& item : items) {
        if (item.variationId() != variationId)
            continue;
        if (item.lineDiscountType == type && std::abs(item.lineDiscountValue - clamped) <= 0.001)
            continue;
        item.lineDiscountType = type;
        item.lineDiscountValue = clamped;
        changed = true;
    }
    if (changed)
        replaceItems(std::move(items));
}

// Choosing the group already in use returns before the permission check, so it cannot throw. No
// group means the default price, which has a refusal text of its own.
void CartNotifier::setSellingPriceGroup(std::optional<int> priceGroupId)
{
    if (disposed_ || priceGroupId == state().sellingPriceGroupId)
        return;
    if (context_.permissions && !context_.permissions().canChoosePriceGroup(priceGroupId))
        throw l10n::failure<CartPermissionError>([&](const S& s) {
            return priceGroupId ? s.cart_failure_priceGroupDenied() : s.cart_failure_defaultPriceDenied();
        });
    // The group and the line prices change in one state, so no listener sees the new group with
    // old prices. Each line keeps its unit multiplier, while prices typed by hand are replaced.
    publish(state().copyWith([&](CartState& s) {
        s.sellingPriceGroupId = priceGroupId;
        for (CartItem& item : s.items)
            item.unitPrice = priceFor(*item.variation, priceGroupId, item.unitMultiplier);
    }));
}

// Compares the clamped value with the stored one, so asking for 150 percent on a cart already at
// 100 changes nothing.
void CartNotifier::applyOverallDiscount(const QString& type, double value)
{
    if (disposed_)
        return;
    const double clamped = clampDiscount(type, value);
    if (state().overallDiscountType == type && state().overallDiscountValue == clamped)
        return;
    publish(state().copyWith([&](CartState& s) {
        s.overallDiscountType = type;
        s.overallDiscountValue = clamped;
    }));
}

void CartNotifier::applyShippingCharges(double amount)
{
    if (disposed_)
        return;
    // A negative amount or NaN fails the comparison and becomes 0.
    const double value = amount > 0 ? amount : 0.0;
    if (state().shippingCharges == value)
        return;
    publish(state().copyWith([&](CartState& s) { s.shippingCharges = value; }));
}

void CartNotifier::setPackingCharges(double amount)
{
    if (disposed_)
        return;
    const double value = amount > 0 ? amount : 0.0;
    if (state().packingCharges == value)
        return;
    publish(state().copyWith([&](CartState& s) { s.packingCharges = value; }));
}

// A missing percent counts as 0. The comparison comes before the permission check, so clearing a
// tax that is not set passes without the right, while removing one that is set needs it.
void CartNotifier::setOverallTax(std::optional<int> taxId, std::optional<double> percent)
{
    if (disposed_)
        return;
    const double p = percent.value_or(0.0);
    if (state().overallTaxId == taxId && state().overallTaxPercent == p)
        return;
    if (context_.permissions && !context_.permissions().canEditOrderTax())
        throw l10n::failure<CartPermissionError>([](const S& s) { return s.cart_failure_orderTaxDisabled(); });
    publish(state().copyWith([&](CartState& s) {
        s.overallTaxId = taxId;
        s.overallTaxPercent = p;
    }));
}

void CartNotifier::setSaleNote(std::optional<QString> note)
{
    if (disposed_ || state().saleNote == note)
        return;
    publish(state().copyWith([&](CartState& s) { s.saleNote = note; }));
}

void CartNotifier::setStaffNote(std::optional<QString> note)
{
    if (disposed_ || state().staffNote == note)
        return;
    publish(state().copyWith([&](CartState& s) { s.staffNote = note; }));
}

void CartNotifier::setExchangeRate(double rate)
{
    if (disposed_)
        return;
    // A rate that is zero, negative or NaN falls back to 1.0, so the stored rate stays positive.
    const double value = (std::isnan(rate) || rate <= 0) ? 1.0 : rate;
    if (state().exchangeRate == value)
        return;
    publish(state().copyWith([&](CartState& s) { s.exchangeRate = value; }));
}

void CartNotifier::setCommissionAgent(std::optional<int> agentId)
{
    if (disposed_ || state().commissionAgentId == agentId)
        return;
    publish(state().copyWith([&](CartState& s) { s.commissionAgentId = agentId; }));
}

// The four fields are replaced together. The name and the status default to none, so a call that
// omits them clears what the cart held.
void CartNotifier::updateShippingDetails(std::optional<QString> address, std::optional<QString> details,
                                         std::optional<QString> deliveredToName, std::optional<QString> status)
{
    if (disposed_)
        return;
    const CartState& c = state();
    if (c.shippingAddress == address && c.shippingDetails == details && c.deliveredTo == deliveredToName
        && c.shippingStatus == status)
        return;
    publish(c.copyWith([&](CartState& s) {
        s.shippingAddress = address;
        s.shippingDetails = details;
        s.deliveredTo = deliveredToName;
        s.shippingStatus = status;
    }));
}

void CartNotifier::setPayments(std::optional<QList<QJsonObject>> payments)
{
    if (disposed_)
        return;
    publish(state().copyWith([&](CartState& s) { s.payments = std::move(payments); }));
}

void CartNotifier::setOriginallyPaidAmount(double amount)
{
    if (disposed_)
        return;
    publish(state().copyWith([&](CartState& s) { s.originallyPaidAmount = amount; }));
}

// The customer is remembered before the state changes because the last line moves it away. Setting
// the default customer, or none, forgets the remembered one, so a later initializeDefaultCustomer
// loads the default again.
void CartNotifier::setCustomer(std::optional<Contact> customer)
{
    if (disposed_)
        return;
    if (customer && !customer->isDefault)
        rememberedCustomer() = customer;
    else
        rememberedCustomer().reset();
    publish(state().copyWith([&](CartState& s) { s.customer = std::move(customer); }));
}

QCoro::Task<std::optional<Contact>> CartNotifier::loadDefaultCustomer()
{
    if (!context_.loadCustomers)
        co_return std::nullopt;
    const QList<Contact> contacts = co_await context_.loadCustomers();
    co_return defaultCustomerOf(contacts);
}

// Tries three sources in order: the customer already on the cart, the remembered one, then the
// default among the loaded contacts. Only the last one waits. Failures derived from std::exception
// are logged and leave the cart without a customer.
QCoro::Task<void> CartNotifier::initializeDefaultCustomer()
{
    if (disposed_)
        co_return;
    if (state().customer) {
        logger().info(QStringLiteral("[CartNotifier] The cart already has a customer; keeping it."));
        co_return;
    }
    if (rememberedCustomer()) {
        const Contact remembered = *rememberedCustomer();
        publish(state().copyWith([&](CartState& s) { s.customer = remembered; }));
        co_return;
    }
    QPointer<CartNotifier> self(this);
    try {
        const std::optional<Contact> found = co_await loadDefaultCustomer();
        // The notifier may have been destroyed during the wait, so self is tested first; reading
        // disposed_ is valid only while the object exists.
        if (!self || disposed_)
            co_return;
        if (!found) {
            logger().error(QStringLiteral("[CartNotifier] No default customer found among the local customers."));
            co_return;
        }
        publish(state().copyWith([&](CartState& s) { s.customer = found; }));
        logger().info(QStringLiteral("[CartNotifier] Default customer set to: ") + found->name.value_or(QString()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Failed to initialize default customer: ") + QString::fromUtf8(e.what()));
    }
}

// Replaces the customer even when the cart has one, and leaves the lines alone. If no default is
// found or the load fails, the current customer stays on the cart, though the remembered one is
// already forgotten.
QCoro::Task<void> CartNotifier::resetToDefaultCustomer()
{
    if (disposed_)
        co_return;
    rememberedCustomer().reset();
    QPointer<CartNotifier> self(this);
    try {
        const std::optional<Contact> found = co_await loadDefaultCustomer();
        if (!self || disposed_ || !found)
            co_return;
        publish(state().copyWith([&](CartState& s) { s.customer = found; }));
        logger().info(QStringLiteral("[CartNotifier] Reset customer to default: ") + found->name.value_or(QString()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Failed to reset to default customer: ") + QString::fromUtf8(e.what()));
    }
}

// The order matters: initializeDefaultCustomer stops at a customer on the cart or a remembered
// one, so both must be gone before it runs.
QCoro::Task<void> CartNotifier::resetCartAndCustomer()
{
    if (disposed_)
        co_return;
    rememberedCustomer().reset();
    clearEntireCart();
    co_await initializeDefaultCustomer();
}

// Drops the customer from the cart as well but not from the session memory, so
// initializeDefaultCustomer can bring a remembered one back.
void CartNotifier::clearEntireCart()
{
    if (disposed_)
        return;
    publish(CartState{});
}

// Starts from a new state and copies only the customer into it, so notes, charges, discounts,
// payments and the price group return to their defaults.
void CartNotifier::resetCart()
{
    if (disposed_)
        return;
    logger().info(QStringLiteral("[CartNotifier] Cart reset; the customer stays."));
    CartState fresh;
    fresh.customer = state().customer;
    publish(fresh);
}

void CartNotifier::clearCartItems()
{
    if (disposed_ || state().items.isEmpty())
        return;
    // The order discount and the shipping belonged to the lines that go: a
    // fixed discount left on an empty cart would lower the next sale.
    publish(state().copyWith([](CartState& s) {
        s.items.clear();
        s.shippingCharges = 0;
        s.overallDiscountType = CartItem::kFixed;
        s.overallDiscountValue = 0;
    }));
}

// Takes the state as it comes: clamping, permission checks and the customer memory belong to the
// individual setters.
void CartNotifier::updateCartState(CartState next)
{
    if (disposed_)
        return;
    publish(std::move(next));
}

// Stopping the timer handles a save that has not begun; the flag handles one already waiting in
// writeAutosave, which tests it when it resumes.
void CartNotifier::holdAutosave(bool hold)
{
    autosaveHeld_ = hold;
    if (hold) {
        autosaveTimer_.stop();
        return;
    }
    if (!disposed_ && !state().items.isEmpty() && !(context_.isEditingSale && context_.isEditingSale())) {
        // Takes the present state, because changes made during the hold did not reach
        // pendingAutosave_.
        pendingAutosave_ = state();
        autosaveTimer_.start();
    }
}

// Stopping the timer prevents a new save; the flag stops coroutines that resume later and turns
// later cart edits into no-ops.
void CartNotifier::dispose()
{
    autosaveTimer_.stop();
    disposed_ = true;
}

// --- autosave ----------------------------------------------------------------

void CartNotifier::onCartChanged()
{
    if (disposed_)
        return;
    CartAutosaveMemory& memory = autosaveMemory();
    const CartState& cart = state();
    // Comes before the test for a hold or an edited sale, so emptying the cart deletes the saved
    // copy in those cases too.
    if (cart.items.isEmpty()) {
        autosaveTimer_.stop();
        // Deletes when a copy is known to exist or when nothing is known yet, as at the start of a
        // session. After that the memory says there is none, and further changes to an empty cart
        // write nothing.
        if (memory.lastAutosavedCart || !memory.autosaveStateKnown) {
            memory.lastAutosavedCart.reset();
            memory.autosaveStateKnown = true;
            persistAutosave(std::nullopt);
        }
        return;
    }
    if (autosaveHeld_ || (context_.isEditingSale && context_.isEditingSale()))
        return;
    // With the default delay of 500 ms, changes at 0 and 300 ms lead to one save at 800 ms,
    // holding the second state.
    pendingAutosave_ = cart;
    autosaveTimer_.start();
}

QCoro::Task<std::optional<QString>> CartNotifier::businessId()
{
    if (!context_.settings)
        co_return std::nullopt;
    co_return co_await context_.settings->businessId();
}

QCoro::Task<void> CartNotifier::writeAutosave(CartState cart)
{
    if (!context_.settings)
        co_return;
    QPointer<CartNotifier> self(this);
    try {
        const std::optional<QString> business = co_await businessId();
        // A hold may have begun while the business id was being read; going on would write back a
        // cart whose sale is being completed.
        if (!self || disposed_ || autosaveHeld_)
            co_return;
        QJsonObject saved{
            {QStringLiteral("business_id"), business ? QJsonValue(*business) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("saved_at"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
            {QStringLiteral("cart"), cart.toJson()}};
        const QString text = QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact));
        // The memory is updated before the store has finished writing, so a restore in the same
        // session sees the newest text, and onCartChanged knows there is a copy to delete.
        autosaveMemory().lastAutosavedCart = text;
        autosaveMemory().autosaveStateKnown = true;
        persistAutosave(text);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[CartNotifier] Order not autosaved: ") + QString::fromUtf8(e.what()));
    }
}

// No text means delete. The write is not awaited; calls_ keeps the task running.
void CartNotifier::persistAutosave(std::optional<QString> text)
{
    if (!context_.settings)
        return;
    calls_.start(writeSetting(context_.settings->keepSavedCart(std::move(text))));
}

// Refuses to replace a cart that has lines or belongs to a sale being edited. The saved text is
// then checked for its business, its age and its lines; a refused copy is not deleted here. Broken
// JSON or a missing cart throws into the handler below, which logs it and returns false.
QCoro::Task<bool> CartNotifier::restoreAutosavedOrder()
{
    if (disposed_ || !state().items.isEmpty() || (context_.isEditingSale && context_.isEditingSale()))
        co_return false;
    if (!context_.settings)
        co_return false;
    QPointer<CartNotifier> self(this);
    try {
        CartAutosaveMemory& memory = autosaveMemory();
        std::optional<QString> text;
        // Once the state is known, the memory is at least as recent as the store, whose writes are
        // not awaited, so the store is read only the first time.
        if (memory.autosaveStateKnown)
            text = memory.lastAutosavedCart;
        else
            text = co_await context_.settings->savedCart();
        if (!self || disposed_)
            co_return false;
        memory.lastAutosavedCart = text;
        memory.autosaveStateKnown = true;
        if (!text)
            co_return false;
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &parseError);
        if (!doc.isObject())
            throw AppException(QStringLiteral("the saved order is not a JSON object (") + parseError.errorString()
                               + QStringLiteral(")"));
        const QJsonObject saved = doc.object();
        const std::optional<QString> current = co_await businessId();
        if (!self || disposed_)
            co_return false;
        const QJsonValue savedBusiness = saved.value(QStringLiteral("business_id"));
        // Both ids are compared as text, since the saved one may be a number or a string: 7 and
        // "7" both match the business "7". A missing or null id becomes "null", which matches only
        // when the current business gives "null" too.
        const QString savedText = savedBusiness.isUndefined() || savedBusiness.isNull()
                                      ? QStringLiteral("null")
                                      : (savedBusiness.isDouble() ? QString::number(qint64(savedBusiness.toDouble()))
                                                                  : savedBusiness.toString());
        if (savedText != current.value_or(QStringLiteral("null")))
            co_return false;
        const QDateTime savedAt =
            QDateTime::fromString(saved.value(QStringLiteral("saved_at")).toString(), Qt::ISODateWithMs);
        // An unreadable time is refused, because the age could not be checked. An age of exactly 7
        // days still passes.
        if (!savedAt.isValid() || savedAt.msecsTo(QDateTime::currentDateTime()) > kAutosaveMaxAgeMs)
            co_return false;
        const QJsonValue cartValue = saved.value(QStringLiteral("cart"));
        if (!cartValue.isObject())
            throw AppException(QStringLiteral("the saved order has no cart"));
        CartState restored = CartState::fromJson(cartValue.toObject());
        if (restored.items.isEmpty() || disposed_)
            co_return false;
        // Counted now because restored is moved into publish before the log line needs the number.
        const qsizetype lines = restored.items.size();
        // Follows the same rule as setCustomer, without calling it, so that the customer and the
        // lines arrive in a single state.
        if (restored.customer && !restored.customer->isDefault)
            rememberedCustomer() = restored.customer;
        else
            rememberedCustomer().reset();
        // Publishing also reaches onCartChanged, so unless saving is held, the restored order is
        // saved again with a new time.
        publish(std::move(restored));
        memory.orderRestoredFromAutosave = true;
        logger().info(QStringLiteral("[CartNotifier] Restored the saved order (%1 items).").arg(lines));
        co_return true;
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[CartNotifier] Saved order not restored: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

#include "moc_cart_notifier.cpp"
