// The selling screen's part that opens its dialogs and acts on what they return.
#include "features/pos/views/screens/pos_screen_desktop.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/widgets/app_utils.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/pos_totals_details_desktop.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QJsonDocument>
#include <QLineEdit>

// The cart is read once, so the total handed to the dialog is the one at opening. The answer has
// three cases: payment lines start the sale, an empty list brings a warning, and no list means the
// dialog was closed without paying. Only the last two give the focus back here.
QCoro::Task<void> PosScreenDesktop::showPaymentDialog()
{
    const CartState cart = container_.read(cartProvider).state();
    if (cart.items.isEmpty()) {
        showPosInfoBar(S::of(this).pos_cartIsEmptyWarning(), PosSeverity::warning);
        co_return;
    }
    if (!selectedLocationId())
        co_return;
    // While the dialog is awaited the screen can be destroyed, for example when a connectivity
    // change replaces it. The QPointer then becomes null, so it is tested after the await before
    // any member is used.
    QPointer<PosScreenDesktop> self(this);
    // The hook is copied into the coroutine frame: if it is a lambda coroutine, its captures live
    // in this copy and must last until the await is over. The other dialog methods do the same.
    auto hook = container_.read(posScreenHooksProvider).paymentDialog;
    const std::optional<QList<QJsonObject>> lines = co_await hook(*this, cart.finalTotal());
    if (!self)
        co_return;
    if (lines && !lines->isEmpty()) {
        logger().info(QStringLiteral("Payment Dialog returned: %1 line(s)").arg(lines->size()));
        // The sale is started in calls_ instead of being awaited, so it belongs to the screen and
        // this coroutine can end at once.
        self->calls_.start(self->finalizeAndCreateSell(*lines));
        co_return;
    }
    logger().info(QStringLiteral("Payment Dialog returned no payment."));
    if (lines)
        self->showPosInfoBar(S::of(self).pos_noValidPaymentsEntered(), PosSeverity::warning);
    self->requestFocusOnSearch();
}

// Asks for a reference, stores the cart and only then empties it. An empty cart is ignored without
// a message, and cancelling the question leaves the cart as it is.
void PosScreenDesktop::suspendSale()
{
    if (container_.read(cartProvider).state().items.isEmpty())
        return;
    QPointer<PosScreenDesktop> self(this);
    ProviderContainer* container = &container_;
    // The lambda takes its pointers as parameters, not captures. Parameters are copied into the
    // coroutine frame, while captures would vanish with the temporary lambda at the end of this
    // statement, before the coroutine resumes.
    calls_.start([](QPointer<PosScreenDesktop> self, ProviderContainer* c) -> QCoro::Task<void> {
        auto hook = c->read(posScreenHooksProvider).suspendReference;
        const std::optional<QString> reference = co_await hook(*self);
        if (!self)
            co_return;
        // Read again after the question, so what is stored is the cart as it stands now; one that
        // was emptied meanwhile is not suspended.
        const CartState cart = c->read(cartProvider).state();
        if (reference && !cart.items.isEmpty()) {
            const qint64 location = self->selectedLocationId().value_or(0);
            // An empty reference is still a yes: "" suspends without a note, "Table 4" suspends
            // with that note, and no value at all never gets here because it means cancelled.
            const std::optional<QString> note = reference->isEmpty() ? std::nullopt : reference;
            try {
                co_await c->read(suspendedSalesStoreProvider).suspend(cart, location, note);
                // Must follow the finished suspend: if that throws, this line is skipped and the
                // cashier keeps the cart. It goes through the container, since the screen may be
                // gone by now.
                c->read(cartProvider).resetCart();
                if (self)
                    self->showPosInfoBar(S::of(self).pos_saleSuspended(), PosSeverity::success);
            } catch (const std::exception& e) {
                if (self)
                    self->showPosInfoBar(QString::fromUtf8(e.what()), PosSeverity::error);
            }
        }
        if (self)
            self->requestFocusOnSearch();
    }(self, container));
}

// Needs a selected location, because the list is asked for by location; without one nothing opens.
QCoro::Task<void> PosScreenDesktop::showSuspendedSalesDialog()
{
    const std::optional<int> location = selectedLocationId();
    if (!location)
        co_return;
    QPointer<PosScreenDesktop> self(this);
    auto hook = container_.read(posScreenHooksProvider).suspendedSales;
    const std::optional<PosScreenHooks::SuspendedChoice> chosen = co_await hook(*this, *location);
    if (!self)
        co_return;
    // The resume runs on its own (it may still ask to confirm); the focus
    // goes back to the search box at once.
    if (chosen)
        self->calls_.start(self->resumeSale(chosen->id, chosen->cartStateJson));
    // Tested again because a QCoro task runs at once up to its first suspension, so resumeSale may
    // already have shown its question inside the start call.
    if (self)
        self->requestFocusOnSearch();
}

// The arguments are taken by value because the caller's choice is destroyed while this coroutine
// is still waiting for the store. A question comes first only when the current cart has items, as
// the resumed cart replaces them.
QCoro::Task<void> PosScreenDesktop::resumeSale(int id, QString cartStateJson)
{
    CartNotifier& cart = container_.read(cartProvider);
    if (!cart.state().items.isEmpty()) {
        const std::optional<bool> answer =
            showConfirmationDialog(S::of(this).pos_resumeDialogTitle(), S::of(this).pos_resumeDialogContent(),
                                   S::of(this).pos_resumeDialogConfirm(), S::of(this).common_cancel());
        // Comparing the optional with true makes a dismissed question count as a no: both none and
        // false leave the cart and the suspended row alone.
        if (answer != true)
            co_return;
    }
    QPointer<PosScreenDesktop> self(this);
    ProviderContainer* container = &container_;
    try {
        // The row is claimed (read and deleted) before the cart is replaced:
        // a row that is already gone, or cannot be deleted, leaves the cart
        // as it is, so one suspended cart never becomes two sales.
        SuspendedSale row;
        row.id = id;
        row.cartStateJson = cartStateJson;
        const CartState resumed = co_await container->read(suspendedSalesStoreProvider).resume(row);
        container->read(cartProvider).updateCartState(resumed);
        if (self)
            self->showPosInfoBar(S::of(self).pos_saleResumed(), PosSeverity::success);
    } catch (const std::exception& e) {
        if (self)
            self->showPosInfoBar(S::of(self).pos_saleResumeFailed(QString::fromUtf8(e.what())), PosSeverity::error);
    }
}

// The location comes from the caller and is passed on unchecked. Closing without saving shows no
// message and just returns the focus.
QCoro::Task<void> PosScreenDesktop::showAddExpenseDialog(int locationId)
{
    QPointer<PosScreenDesktop> self(this);
    auto hook = container_.read(posScreenHooksProvider).addExpense;
    const PosScreenHooks::ExpenseSaved saved = co_await hook(*this, locationId);
    if (!self)
        co_return;
    if (saved != PosScreenHooks::ExpenseSaved::no) {
        const S& s = S::of(self);
        // Both saved outcomes count as success; the flag tells savedText whether the expense was
        // kept for later or sent.
        self->showPosInfoBar(AppUtils::savedText(s, saved == PosScreenHooks::ExpenseSaved::keptForLater,
                                                 s.pos_expenseAddedSuccess()),
                             PosSeverity::success);
    }
    self->requestFocusOnSearch();
}

// The calculator returns nothing, so the await only serves to time the focus: it goes back to the
// search field after closing, not while the calculator is in use.
QCoro::Task<void> PosScreenDesktop::showCalculatorDialog()
{
    QPointer<PosScreenDesktop> self(this);
    auto hook = container_.read(posScreenHooksProvider).calculator;
    co_await hook(*this);
    if (self)
        self->requestFocusOnSearch();
}

QCoro::Task<void> PosScreenDesktop::showShippingDetailsDialog()
{
    QPointer<PosScreenDesktop> self(this);
    auto hook = container_.read(posScreenHooksProvider).shippingDetails;
    co_await hook(*this);
    if (self)
        self->requestFocusOnSearch();
}

QCoro::Task<void> PosScreenDesktop::showAdditionalOptionsDialog()
{
    QPointer<PosScreenDesktop> self(this);
    auto hook = container_.read(posScreenHooksProvider).additionalOptions;
    co_await hook(*this);
    if (self)
        self->requestFocusOnSearch();
}

QCoro::Task<void> PosScreenDesktop::showRegisterDetailsDialog()
{
    QPointer<PosScreenDesktop> self(this);
    auto hook = container_.read(posScreenHooksProvider).registerDetails;
    co_await hook(*this);
    if (self)
        self->requestFocusOnSearch();
}

// No result comes back here. Whether the register is still open is reported separately, through
// PosRegisterHooks::watchRegister.
QCoro::Task<void> PosScreenDesktop::closeRegister()
{
    QPointer<PosScreenDesktop> self(this);
    auto hook = container_.read(posScreenHooksProvider).closeRegister;
    co_await hook(*this);
    if (self)
        self->requestFocusOnSearch();
}

// Commits a half-typed box, takes the cart, refuses an empty cart or a sale being edited, and asks
// for the label before anything is stored.
void PosScreenDesktop::holdCurrentOrder()
{
    // F8 leaves the focus where it is: a value still being typed into a totals
    // box belongs to the order held, not to the next customer's cart.
    const QWidget* focused = window()->focusWidget();
    if (focused == totals_->discountBox())
        updateOverallDiscount();
    else if (focused == totals_->shippingBox())
        updateShippingCharges();
    // Must come after the boxes are applied. With 5 typed into the discount box and 0 in the cart,
    // the update above puts 5 into the cart first, so the held order carries it.
    const CartState cart = container_.read(cartProvider).state();
    if (cart.items.isEmpty()) {
        showPosInfoBar(S::of(this).pos_holdEmptyCart(), PosSeverity::warning);
        return;
    }
    if (container_.read(posEditingSaleProvider).state()) {
        showPosInfoBar(S::of(this).pos_holdWhileEditing(), PosSeverity::warning);
        return;
    }
    QPointer<PosScreenDesktop> alive(this);
    auto ask = container_.read(posScreenHooksProvider).holdLabel;
    const std::optional<QString> label = ask(*this);
    if (!alive || !label)
        return; // cancelled, or the screen was replaced while the question ran
    QPointer<PosScreenDesktop> self(this);
    ProviderContainer* container = &container_;
    // The cart and label travel by value: the order held is the one read before the label
    // question, whatever happens to the live cart later.
    calls_.start([](QPointer<PosScreenDesktop> self, ProviderContainer* c, CartState cart, QString label) -> QCoro::Task<void> {
        try {
            co_await c->read(heldOrdersProvider).hold(cart, label);
            // Runs only once the order is stored, so a failed hold keeps the cart. Unlike a
            // suspension, this resets the customer as well.
            co_await c->read(cartProvider).resetCartAndCustomer();
            if (self)
                self->showPosInfoBar(S::of(self).pos_orderHeld(), PosSeverity::success);
        } catch (const std::exception& e) {
            if (self)
                self->showPosInfoBar(QString::fromUtf8(e.what()), PosSeverity::error);
        }
    }(self, container, cart, *label));
    requestFocusOnSearch();
}

// Refused while a sale is being edited, the same rule holdCurrentOrder keeps, so the list cannot
// be opened over an edit.
QCoro::Task<void> PosScreenDesktop::showHeldOrders()
{
    if (container_.read(posEditingSaleProvider).state()) {
        showPosInfoBar(S::of(this).pos_heldWhileEditing(), PosSeverity::warning);
        co_return;
    }
    QPointer<PosScreenDesktop> self(this);
    auto hook = container_.read(posScreenHooksProvider).heldOrders;
    co_await hook(*this);
    if (self)
        self->requestFocusOnSearch();
}
