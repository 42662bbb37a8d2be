/*
 * Turns a stored sale back into cart contents. The products are looked up first, while the cart is
 * still untouched; then the cart is emptied and gets its customer, lines, prices and sale-wide
 * fields, followed by line discounts, payments, order discount and shipping. The order matters
 * because later steps read what earlier ones put in: a fixed discount needs the tax rate of its
 * line, and the derived order tax needs the finished cart. The exported function runs all this and
 * clears the cart if anything throws.
 */
#include "features/pos/providers/fill_cart_from_sale.h"

#include "core/logging/logger.h"

#include <QHash>
#include <QJsonValue>

namespace {

QCoro::Task<void> fill(CartNotifier& cart, std::function<QCoro::Task<std::optional<Product>>(qint64)> productById,
                       SellDetailsModel sale)
{
    logger().info(QStringLiteral("[Controller] Initializing for Sell ID: %1").arg(sale.id));
    // Each product is looked up once even when several lines name it: lines for products 7, 7 and
    // 9 give the ids 7 and 9.
    QList<qint64> ids;
    for (const SellLine& line : sale.sellLines)
        if (!ids.contains(line.productId))
            ids.append(line.productId);
    QHash<qint64, Product> products;
    for (qint64 id : ids) {
        const std::optional<Product> found = co_await productById(id);
        // A product that is not found is not an error here; its lines are skipped with a warning
        // further down.
        if (found)
            products.insert(id, *found);
    }
    logger().info(QStringLiteral("[Controller] Populating cart for sell ID %1...").arg(sale.id));
    cart.clearEntireCart();
    if (!sale.contact) {
        co_await cart.initializeDefaultCustomer();
    } else {
        Contact c;
        c.id = sale.contactId;
        c.name = sale.contact->name;
        c.mobile = sale.contact->mobile;
        c.isDefault = false;
        cart.setCustomer(c);
    }
    double paid = 0;
    for (const PaymentLine& p : sale.paymentLines)
        paid += p.amountValue();
    cart.setOriginallyPaidAmount(paid);

    struct Discount {
        int variationId;
        QString type;
        // For a percentage discount this holds the percent itself, not an amount of money.
        double perUnitTaxFree;
    };
    // Collected while the lines are added and applied after the repricing below, when each line
    // can be found in the cart with its tax rate.
    QList<Discount> discounts;
    for (const SellLine& line : sale.sellLines) {
        const auto it = products.constFind(line.productId);
        if (it == products.constEnd()) {
            logger().warning(QStringLiteral("[Controller] Product ID %1 not found for a sell line.").arg(line.productId));
            continue;
        }
        // The first variation with the line's id wins. The pointer leads into `products`, which
        // must not change while it is in use.
        const VariationDetail* variation = nullptr;
        for (const ProductVariation& group : it->productVariations)
            for (const VariationDetail& v : group.variations)
                if (!variation && v.id == line.variationId)
                    variation = &v;
        if (!variation) {
            logger().warning(QStringLiteral("[Controller] Variation ID %1 not found for Product ID %2")
                                 .arg(line.variationId)
                                 .arg(line.productId));
            continue;
        }
        // A line without a quantity counts as one unit, and a sale without a location passes 0.
        cart.addItem(*it, *variation, int(sale.locationId.value_or(0)), line.quantity.value_or(1.0), true);
        const double amount = line.lineDiscountAmount.value_or(0.0);
        if (amount > 0 && line.lineDiscountType)
            discounts.append({variation->id, *line.lineDiscountType, amount});
    }

    // The sale's own price group and exchange rate price the lines as the
    // sale was made; the stored sale already carries the cashier's rights.
    const std::optional<int> priceGroup =
        sale.sellingPriceGroupId ? std::optional<int>(int(*sale.sellingPriceGroupId)) : std::nullopt;
    const QHash<int, double> rates = cart.taxRates();
    cart.updateCartState(cart.state().copyWith([&](CartState& s) {
        s.sellingPriceGroupId = priceGroup;
        // Replaces the price the line got when it was added: a group price of 10 with a multiplier
        // of 12 gives 120.
        for (CartItem& item : s.items)
            item.unitPrice = item.variation->effectiveSellPrice(priceGroup) * item.unitMultiplier;
        // A missing, zero or negative rate becomes 1.0.
        s.exchangeRate = sale.exchangeRate && *sale.exchangeRate > 0 ? *sale.exchangeRate : 1.0;
        s.overallTaxId = sale.taxId ? std::optional<int>(int(*sale.taxId)) : std::nullopt;
        // A tax id that the table lacks gives 0 percent, which is what the last step of this
        // function looks for.
        s.overallTaxPercent = s.overallTaxId ? rates.value(*s.overallTaxId, 0.0) : 0.0;
        s.packingCharges = std::max(sale.packingCharge.value_or(0.0), 0.0);
        s.staffNote = sale.staffNote;
        s.commissionAgentId = sale.commissionAgent ? std::optional<int>(int(*sale.commissionAgent)) : std::nullopt;
        s.shippingDetails = sale.shippingDetails;
        s.shippingAddress = sale.shippingAddress;
        s.shippingStatus = sale.shippingStatus;
        s.deliveredTo = sale.deliveredTo;
    }));
    for (const Discount& d : discounts) {
        if (d.type == CartItem::kPercentage) {
            cart.updateLineDiscount(d.variationId, CartItem::kPercentage, d.perUnitTaxFree);
            continue;
        }
        // The payload sends a fixed discount per unit and without tax; the
        // cart holds it per unit with tax.
        const CartItem* line = cart.state().lineOf(d.variationId);
        // With 20 percent tax, a discount of 10 without tax is held as 12. A line that was skipped
        // above has no rate here, so its amount passes unchanged.
        const double r = line ? line->taxRatePercent() : 0;
        cart.updateLineDiscount(d.variationId, CartItem::kFixed, r > 0 ? d.perUnitTaxFree * (1 + r / 100) : d.perUnitTaxFree);
    }

    QList<QJsonObject> payments;
    for (const PaymentLine& p : sale.paymentLines) {
        QJsonObject map;
        if (!p.amount.isNull() && !p.amount.isUndefined())
            map.insert(QStringLiteral("amount"), p.amount);
        map.insert(QStringLiteral("method"), p.method);
        if (p.note)
            map.insert(QStringLiteral("note"), *p.note);
        if (p.cardTransactionNumber)
            map.insert(QStringLiteral("card_transaction_number"), *p.cardTransactionNumber);
        payments.append(map);
    }
    cart.setPayments(payments);
    cart.applyOverallDiscount(sale.discountType.value_or(CartItem::kFixed), sale.discountAmount.value_or(0.0));
    cart.applyShippingCharges(sale.shippingCharges.value_or(0.0));
    cart.setSaleNote(sale.sellNote);
    // Without the rate in the tax table, the percent follows from the sale's
    // tax amount on its taxed base.
    if (sale.taxId && cart.state().overallTaxPercent <= 0 && sale.taxAmount && *sale.taxAmount > 0) {
        // The probe is a copy, so the cart itself never shows 100 percent. At that rate the tax
        // equals its base: a base of 200 and a stored tax of 30 give 15 percent. It runs after the
        // discounts and shipping so that the base comes from the finished cart.
        CartState probe = cart.state();
        probe.overallTaxPercent = 100;
        const double base = probe.overallTaxAmount();
        if (base > 0)
            cart.updateCartState(cart.state().copyWith([&](CartState& s) { s.overallTaxPercent = *sale.taxAmount / base * 100; }));
    }

    logger().info(QStringLiteral("[Controller] Finished populating cart. Cart has %1 items. Final total: %2")
                      .arg(cart.state().items.size())
                      .arg(cart.state().finalTotal()));
}

} // namespace

// The sale and the callbacks are taken by value and live as long as the coroutine; the cart is a
// reference and must outlive it.
QCoro::Task<void> fillCartFromSale(CartNotifier& cart,
                                   std::function<QCoro::Task<std::optional<Product>>(qint64)> productById,
                                   SellDetailsModel sale, std::function<void()> leaveEditMode)
{
    bool failed = false;
    std::exception_ptr error;
    try {
        co_await fill(cart, std::move(productById), std::move(sale));
    } catch (...) {
        failed = true;
        error = std::current_exception();
    }
    if (failed) {
        // No half-filled cart stays behind in edit mode.
        cart.clearEntireCart();
        if (leaveEditMode)
            leaveEditMode();
        // The caller gets the original exception, whatever its type, once the cart is empty.
        std::rethrow_exception(error);
    }
}
