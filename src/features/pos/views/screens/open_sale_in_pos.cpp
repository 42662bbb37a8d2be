/*
 * Opens an existing sale in the selling page for editing and reports whether it was finished
 * there. posEditingSaleProvider is the link between the two sides: it is set to the sale before
 * the cart is filled and looked at again once the page has been destroyed. If it still holds this
 * sale, the edit was left unfinished, and the cart is emptied. The call stays suspended for as
 * long as the page exists.
 */
#include "features/pos/views/screens/open_sale_in_pos.h"

#include "core/navigation/app_navigator.h"
#include "core/providers/provider_container.h"
#include "core/widgets/confirm_dialog.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/pos/providers/fill_cart_from_sale.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/screens/pos_initialization_wrapper_desktop.h"
#include "features/pos/views/widgets/screen_modal.h"
#include "features/products/providers/product_list_provider.h"

#include "generated/l10n/s.h"
#include "core/utils/signal_wait.h"

#include <QLabel>
#include <QPointer>

namespace {
// Tells when a page has been destroyed.
class PageEnd : public QObject
{
    Q_OBJECT
public:
    explicit PageEnd(QObject* page)
    {
        connect(page, &QObject::destroyed, this, [this] {
            ended = true;
            Q_EMIT ended_();
        });
    }
    // Remembers an end that came before anyone waited; the signal alone would be missed, and the
    // wait would never finish.
    bool ended = false;

Q_SIGNALS:
    void ended_();
};
} // namespace

QCoro::Task<bool> openSaleInPos(QWidget* caller, ProviderContainer& container, SellDetailsModel sale)
{
    if (!caller)
        co_return false;
    QPointer<QWidget> guard(caller);
    ProviderContainer* c = &container;
    // Both are copied, so the question below is about the state at the time of the call.
    const CartState cart = c->read(cartProvider).state();
    const std::optional<SellDetailsModel> editing = c->read(posEditingSaleProvider).state();
    if (!cart.items.isEmpty() || editing) {
        const S& s = S::of(caller);
        // An open edit goes first: the text then names the sale being edited, otherwise the one
        // about to be opened.
        const QString text = editing ? s.openSale_saleIsOpen(editing->invoiceNo) : s.openSale_cartHasItems(sale.invoiceNo);
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        auto* dialog = new ConfirmDialog(s.openSale_replaceTitle(), label, s.sellReturnLock_continue(), s.common_cancel());
        dialog->setObjectName(QStringLiteral("replacePosCartDialog"));
        dialog->setDestructive(false);
        // The calling screen may go while the question runs; the question goes with it.
        ScreenModal modal(*caller, dialog);
        if (!modal.exec())
            co_return false;
    }
    // A sale without a location leaves the selected one as it is.
    if (sale.locationId)
        c->read(selectedLocationIdProvider).set(int(*sale.locationId));
    c->read(posEditingSaleProvider).set(sale);
    CartNotifier& notifier = c->read(cartProvider);
    auto productById = [c](qint64 id) -> QCoro::Task<std::optional<Product>> {
        ProductRepository& repository = c->read(productRepositoryProvider);
        co_return co_await repository.getProductByServerId(id);
    };
    // Undoes the mark set above; fillCartFromSale is given it to call when the edit has to be
    // dropped.
    auto leave = [c] { c->read(posEditingSaleProvider).set(std::nullopt); };
    co_await fillCartFromSale(notifier, productById, sale, leave);
    // The caller may have been closed or hidden while the products were read; the page is not
    // opened then.
    if (!guard || !guard->isVisible())
        co_return false;
    AppNavigator& navigator = c->read(appNavigatorProvider);
    // The pointer turns null if the page is already destroyed when pushWidget returns, and the
    // wait is skipped.
    QPointer<QWidget> page = new PosInitializationWrapperDesktop(*c);
    navigator.pushWidget(page);
    if (page) {
        // Awaiting the page's own destroyed() never resumes (the awaiter's
        // guard on the page is cleared before the signal): a watcher of our
        // own reports the page's end instead.
        PageEnd end(page.data());
        if (!end.ended)
            co_await signal_wait::next(&end, &PageEnd::ended_);
    }
    const std::optional<SellDetailsModel> after = c->read(posEditingSaleProvider).state();
    // For sale 7, no edited sale or another one, say 9, means that sale 7 was completed, which
    // gives true. Still finding 7 means the page was left without finishing.
    if (!after || after->id != sale.id)
        co_return true;
    // Clears the mark and then the cart, so the items and customer of the abandoned edit do not
    // end up in the next sale.
    c->read(posEditingSaleProvider).set(std::nullopt);
    co_await c->read(cartProvider).resetCartAndCustomer();
    co_return false;
}

#include "open_sale_in_pos.moc"
