// The selling screen's part that puts products into the cart and carries out
// the cart actions of the screen itself.
#include "features/pos/views/screens/pos_screen_desktop.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/widgets/pos_totals_details_desktop.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "features/pos/views/widgets/product_search_box.h"
#include "features/pos/views/widgets/variation_choice_list.h"
#include "generated/l10n/s.h"

#include <QLineEdit>
#include <QTimer>

// Adds to the cart under the selected location; without one the call does nothing. Success returns
// the focus to the search field, ready for the next scan, while a refused item only shows its
// error.
void PosScreenDesktop::addScannedItem(const Product& product, const VariationDetail& variation, double quantity)
{
    const std::optional<int> location = selectedLocationId();
    if (!location)
        return;
    try {
        container_.read(cartProvider).addItem(product, variation, *location, quantity);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        // The log gets the full exception text; the cashier sees it without the exception prefix.
        logger().error(QStringLiteral("[_addItemToCart] Error from cartProvider.notifier.addItem: ") + text);
        showPosInfoBar(posview::withoutExceptionPrefix(text), PosSeverity::error);
        return;
    }
    // Shown for 1500 ms, half the default 3000.
    showPosInfoBar(S::of(this).pos_itemAddedToCart(product.name, posview::variationNoticeName(variation)),
                   PosSeverity::success, 1500);
    requestFocusOnSearch();
}

void PosScreenDesktop::addItemToCart(const Product& product, const VariationDetail& variation)
{
    addScannedItem(product, variation, 1.0);
}

// A "single" product goes straight in with its first variation, and a "variable" one asks which.
// Other types are logged and otherwise ignored.
void PosScreenDesktop::onProductTapped(const Product& product)
{
    logger().info(QStringLiteral("Product tapped: %1 (Type: %2)").arg(product.name, product.type));
    if (product.type == QLatin1String("single")) {
        const std::optional<VariationDetail> first = posview::firstVariation(product);
        if (!first) {
            showPosInfoBar(S::of(this).pos_productTapErrorNoVariations(product.name), PosSeverity::error);
            return;
        }
        addItemToCart(product, *first);
    } else if (product.type == QLatin1String("variable")) {
        showVariationDialog(product);
    }
}

// Opens the dialog without blocking: open() returns at once and each choice arrives later through
// onSelected, which adds one unit.
void PosScreenDesktop::showVariationDialog(const Product& product)
{
    const std::optional<int> location = selectedLocationId();
    if (!location)
        return;
    VariationSelectionDialogDesktop::Inputs in;
    in.product = product;
    in.locationId = *location;
    in.allowOverselling = allowOverselling();
    in.money = money();
    in.cart = [this] { return container_.read(cartProvider).state(); };
    // The product is captured by value because the dialog outlives this call, and the caller's
    // reference may not.
    in.onSelected = [this, product](const VariationDetail& v) { addItemToCart(product, v); };
    in.container = &container_;
    auto* dialog = new VariationSelectionDialogDesktop(in, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on close; this QPointer then turns null by itself, so
    // openVariationDialog() never returns a dangling pointer.
    variationDialog_ = dialog;
    // The refresh is put off to the next turn of the event loop, after the cart's notification has
    // finished. With the dialog as context, a pending refresh is dropped if the dialog is
    // destroyed first.
    container_.listen<CartNotifier>(cartProvider, dialog, [dialog](CartNotifier&) {
        QTimer::singleShot(0, dialog, [dialog] { dialog->refresh(); });
    });
    connect(dialog, &QDialog::finished, this, [this] { requestFocusOnSearch(); });
    dialog->open();
}

// Reloads only when there was something to undo. An empty box with the list still filtered by
// "milk" reloads; an empty box and no term only moves the focus.
void PosScreenDesktop::clearSearch()
{
    QLineEdit* field = searchBox_->field();
    // Both flags must be read before the field is cleared, or the text would always look empty.
    const bool hadText = !field->text().isEmpty();
    const auto& current = container_.read(paginatedProductsProvider).state().currentFilter;
    const bool hadTerm = current && current->searchTerm && !current->searchTerm->isEmpty();
    field->clear();
    if (hadText || hadTerm)
        fetchInitialProducts();
    requestFocusOnSearch();
}

void PosScreenDesktop::clearCart()
{
    const S& s = S::of(this);
    const std::optional<bool> answer = showConfirmationDialog(s.pos_clearCartDialogTitle(), s.pos_clearCartDialogContent(),
                                                              s.posActions_clearCartButton(), s.posScreen_cancel());
    if (answer != true)
        return;
    container_.read(cartProvider).clearCartItems();
    // The screen's own inputs are put back as well: an empty box stands for 0, and the discount
    // type returns to fixed both in the field and in the totals view.
    totals_->discountBox()->clear();
    totals_->shippingBox()->clear();
    selectedDiscountType_ = CartItem::kFixed;
    totals_->setDiscountType(selectedDiscountType_);
    showPosInfoBar(s.pos_cartCleared(), PosSeverity::info);
}

// The number in the box stays and is applied again under the new type. The type is stored first
// because updateOverallDiscount reads it.
void PosScreenDesktop::handleOverallDiscountTypeChange(const std::optional<QString>& type)
{
    if (!type || *type == selectedDiscountType_)
        return;
    selectedDiscountType_ = *type;
    totals_->setDiscountType(selectedDiscountType_);
    updateOverallDiscount();
}

void PosScreenDesktop::updateOverallDiscount()
{
    // Empty or unreadable text counts as 0, so emptying the box removes the discount. Shipping
    // follows the same rule.
    const double value = posview::parseNumber(totals_->discountBox()->text()).value_or(0.0);
    container_.read(cartProvider).applyOverallDiscount(selectedDiscountType_, value);
}

void PosScreenDesktop::updateShippingCharges()
{
    const double value = posview::parseNumber(totals_->shippingBox()->text()).value_or(0.0);
    container_.read(cartProvider).applyShippingCharges(value);
}

// The opposite direction to the two update methods: the cart's values are written into the boxes.
void PosScreenDesktop::updateFieldsFromCart(const CartState& cart)
{
    boxesFilledFrom_ = BoxValues{cart.overallDiscountType, cart.overallDiscountValue, cart.shippingCharges};
    // A box whose text already stands for the cart's value keeps it as typed ("12,5").
    const auto fill = [](QLineEdit* box, double value) {
        // Leaving equal values alone also saves typed decimals: 7.125 would otherwise be rewritten
        // with two.
        if (posview::parseNumber(box->text()).value_or(0.0) == value)
            return;
        // A cart value of 7.5 becomes "7.50"; 0 empties the box.
        const QString text = value > 0 ? QString::number(value, 'f', 2) : QString();
        box->setText(text);
        box->setCursorPosition(text.size());
    };
    fill(totals_->discountBox(), cart.overallDiscountValue);
    if (selectedDiscountType_ != cart.overallDiscountType) {
        selectedDiscountType_ = cart.overallDiscountType;
        totals_->setDiscountType(selectedDiscountType_);
    }
    fill(totals_->shippingBox(), cart.shippingCharges);
}

// The products are loaded again only after the cart has accepted the group; if it throws, the list
// stays as it was.
void PosScreenDesktop::onPriceGroupChosen(std::optional<int> priceGroupId)
{
    try {
        container_.read(cartProvider).setSellingPriceGroup(priceGroupId);
    } catch (const std::exception& e) {
        showPosInfoBar(posview::withoutExceptionPrefix(QString::fromUtf8(e.what())), PosSeverity::error);
        return;
    }
    fetchInitialProducts();
}
