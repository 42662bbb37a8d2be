#pragma once

#include "core/database/session_settings.h"
#include "core/providers/task_scope.h"
#include "features/pos/repositories/pos_settings_repository.h"
#include "core/providers/notifier.h"
#include "core/utils/app_exception.h"
#include "features/pos/models/cart_state.h"
#include "features/pos/models/pos_permissions.h"
#include "features/units/models/unit.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>


// Adding beyond the stock of the selected location.
class CartStockError : public AppException
{
public:
    using AppException::AppException;
};

// A cart change the cashier's rights do not allow (price group, order tax).
class CartPermissionError : public AppException
{
public:
    using AppException::AppException;
};

// What the cart needs of the running program, as plain functions.
// What the autosave knows across notifiers.
struct CartAutosaveMemory {
    std::optional<QString> lastAutosavedCart;
    bool autosaveStateKnown = false;
    bool orderRestoredFromAutosave = false;
};

// What the cart keeps across its notifiers, one per container: the last
// customer other than the default one set on a cart, the autosave's memory
// and the tax-rate table the lines are priced with.
struct CartSessionMemory {
    std::optional<Contact> rememberedCustomer;
    CartAutosaveMemory autosave;
    std::shared_ptr<const QHash<int, double>> taxRates;
};

struct CartContext {
    // What the point of sale keeps on this computer, for the autosave; none:
    // no autosave.
    PosSettingsRepository* settings = nullptr;
    // The business's point-of-sale settings ("allow_overselling").
    std::function<std::optional<QJsonObject>()> posSettings;
    // Whether a stored sale is being edited (no autosave, no restore).
    std::function<bool()> isEditingSale;
    // Every local customer, for the default (walk-in) customer.
    std::function<QCoro::Task<QList<Contact>>()> loadCustomers;
    // The cashier's point-of-sale rights; none: every choice is allowed.
    std::function<PosPermissions()> permissions;
    int autosaveDelayMs = 500;
    // What outlives one cart notifier; the container's (cartSessionMemoryProvider),
    // else this context's own.
    std::shared_ptr<CartSessionMemory> memory = std::make_shared<CartSessionMemory>();
};

// The one cart of the point of sale. Every change replaces the state; a call
// that would change nothing notifies nobody. Lines are named by their
// variation id. The cart saves itself to "pos_autosave_cart" 500 ms after the
// last change of a cart with lines, and deletes that copy when it empties.
class CartNotifier : public Notifier<CartState>
{
    Q_OBJECT
public:
    static inline const QString kAutosaveKey = PosSettingsRepository::kSavedCartKey;
    static inline const QString kBusinessIdKey = session_settings::kLocalBusinessId;

    explicit CartNotifier(CartContext context);
    ~CartNotifier() override;

    // The last customer other than the default one set on a cart.
    std::optional<Contact>& rememberedCustomer() const { return context_.memory->rememberedCustomer; }
    CartAutosaveMemory& autosaveMemory() const { return context_.memory->autosave; }
    // The tax-rate table (id to percent) of the lines, for products without a
    // positive rate of their own; a new one prices every line again.
    QHash<int, double> taxRates() const;
    void setTaxRates(QHash<int, double> rates);
    // The first default contact, else "walk-in customer"/"consumidor final",
    // else the lowest positive id, else the first; none for an empty list.
    static std::optional<Contact> defaultCustomerOf(const QList<Contact>& contacts);
    // "3.0", "2.5": shortest form with at least one decimal.
    static QString quantityText(double value);

    // Throws CartStockError when the location's stock does not cover the
    // base units of the variation already in the cart plus the new ones.
    void addItem(const Product& product, const VariationDetail& variation, int locationId, double quantity,
                 bool bypassStockCheck = false);
    // The stock message when the line of the variation may not hold `quantity`
    // of its unit at the location; none when it may (or no limit applies).
    std::optional<QString> checkQuantity(int variationId, int locationId, double quantity) const;
    // The most units of its unit the variation's line may hold; none without a limit.
    std::optional<double> maxQuantityFor(int variationId, int locationId) const;
    void updateQuantity(int variationId, double quantity);
    void removeItem(int variationId);
    void updateUnitPrice(int variationId, double price);
    void setItemUnit(int variationId, const Unit& unit, int baseUnitId);
    void updateLineDiscount(int variationId, const QString& type, double value);
    // Throws CartPermissionError when the cashier may not use that price.
    void setSellingPriceGroup(std::optional<int> priceGroupId);
    void applyOverallDiscount(const QString& type, double value);
    void applyShippingCharges(double amount);
    // Throws CartPermissionError when the business disables the order tax.
    void setOverallTax(std::optional<int> taxId, std::optional<double> percent);
    void setSaleNote(std::optional<QString> note);
    void setStaffNote(std::optional<QString> note);
    void setExchangeRate(double rate);
    void setCommissionAgent(std::optional<int> agentId);
    void setPackingCharges(double amount);
    void updateShippingDetails(std::optional<QString> address, std::optional<QString> details,
                               std::optional<QString> deliveredToName = std::nullopt,
                               std::optional<QString> status = std::nullopt);
    void setPayments(std::optional<QList<QJsonObject>> payments);
    void setOriginallyPaidAmount(double amount);
    void setCustomer(std::optional<Contact> customer);
    QCoro::Task<void> initializeDefaultCustomer();
    QCoro::Task<void> resetToDefaultCustomer();
    QCoro::Task<void> resetCartAndCustomer();
    void clearEntireCart();
    void resetCart();
    // Empties the lines, with the order discount and shipping that belonged to them.
    void clearCartItems();
    void updateCartState(CartState state);

    // True when the saved cart of this business, at most 7 days old, was put back.
    QCoro::Task<bool> restoreAutosavedOrder();
    // While held (a sale of this cart is being completed), no change is
    // saved and a save already under way is dropped: the sale's own
    // transaction clears the saved copy, and nothing may write the sold cart
    // back before the cart is emptied. Released with lines still in the cart
    // (the sale failed), the cart is saved again as after any change.
    void holdAutosave(bool hold);
    // Drops a pending autosave; later calls change nothing.
    void dispose();
    bool isDisposed() const { return disposed_; }
    bool autosavePending() const { return autosaveTimer_.isActive(); }

private:
    // Every new state goes out through here: its lines take the table.
    void publish(CartState next);
    void onCartChanged();
    void persistAutosave(std::optional<QString> text);
    QCoro::Task<void> writeAutosave(CartState state);
    QCoro::Task<std::optional<QString>> businessId();
    bool oversellingAllowed() const;
    double priceFor(const VariationDetail& variation, std::optional<int> priceGroupId, double multiplier) const;
    QCoro::Task<std::optional<Contact>> loadDefaultCustomer();
    void replaceItems(QList<CartItem> items);

    CartContext context_;
    QTimer autosaveTimer_;
    CartState pendingAutosave_;
    bool disposed_ = false;
    bool autosaveHeld_ = false;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};
