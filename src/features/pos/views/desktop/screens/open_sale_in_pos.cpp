/*
 * Loads an existing sale into the shared POS cart, opens the selling page on it and waits until
 * that page is destroyed. posEditingSaleProvider carries the state: it is set before the cart is
 * filled, and what it holds afterwards decides the result. If it still holds this sale, the edit
 * was left unfinished, so the cart is reset and the answer is false; otherwise the answer is true.
 */
#include "features/pos/views/desktop/screens/open_sale_in_pos.h"

#include "core/navigation/app_navigator.h"
#include "core/providers/provider_container.h"
#include "core/widgets/confirm_dialog.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/pos/providers/fill_cart_from_sale.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/desktop/screens/pos_initialization_wrapper_desktop.h"
#include "features/products/providers/product_list_provider.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>

QCoro::Task<bool> openSaleInPos(QWidget* caller, ProviderContainer& container, SellDetailsModel sale)
{
    // The caller may be destroyed during the awaits below. The container has no such guard and
    // must outlive the coroutine.
    QPointer<QWidget> guard(caller);
    ProviderContainer* c = &container;
    const CartState cart = c->read(cartProvider).state();
    const std::optional<SellDetailsModel> editing = c->read(posEditingSaleProvider).state();
    // Either a filled cart or a sale under edit needs consent; when both apply, the text speaks of
    // the sale. Cancelling returns before anything has been changed.
    if (!cart.items.isEmpty() || editing) {
        const QString text = editing ? QStringLiteral("Sale %1 is open in the POS. Its unsaved changes will be lost.")
                                           .arg(editing->invoiceNo)
                                     : QStringLiteral("The POS cart has items. They will be cleared to edit %1.")
                                           .arg(sale.invoiceNo);
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        ConfirmDialog dialog(QStringLiteral("Replace the POS cart?"), label, QStringLiteral("Continue"),
                             QStringLiteral("Cancel"), caller);
        dialog.setDestructive(false);
        if (dialog.exec() != QDialog::Accepted)
            co_return false;
    }
    if (sale.locationId)
        c->read(selectedLocationIdProvider).set(int(*sale.locationId));
    c->read(posEditingSaleProvider).set(sale);
    CartNotifier& notifier = c->read(cartProvider);
    auto productById = [c](qint64 id) -> QCoro::Task<std::optional<Product>> {
        ProductRepository& repository = c->read(productRepositoryProvider);
        co_return co_await repository.getProductByServerId(id);
    };
    auto leave = [c] { c->read(posEditingSaleProvider).set(std::nullopt); };
    co_await fillCartFromSale(notifier, productById, sale, leave);
    // Filling the cart can take a while; a caller closed or hidden in the meantime gets no page
    // pushed.
    if (!guard || !guard->isVisible())
        co_return false;
    AppNavigator& navigator = c->read(appNavigatorProvider);
    QPointer<QWidget> page = new PosInitializationWrapperDesktop(*c);
    navigator.pushWidget(page);
    // The page may already be gone after the push, and a dead object would never emit destroyed().
    if (page)
        co_await qCoro(page.data(), &QObject::destroyed);
    const std::optional<SellDetailsModel> after = c->read(posEditingSaleProvider).state();
    if (!after || after->id != sale.id)
        co_return true;
    c->read(posEditingSaleProvider).set(std::nullopt);
    co_await c->read(cartProvider).resetCartAndCustomer();
    co_return false;
}
