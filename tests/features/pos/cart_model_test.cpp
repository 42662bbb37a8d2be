// The cart's totals, its JSON form and the tax-rate table.

#include "pos_test_support.h"

#include "core/providers/provider_container.h"
#include "core/utils/app_exception.h"
#include "features/pos/providers/pos_providers.h"

#include <QJsonArray>

#include <memory>

#include <gtest/gtest.h>

using namespace postest;

namespace {

// One cart and the totals it must give. The fields up to packing go into the cart; the last row
// holds the expected results, which are amounts and not rates.
struct TotalsCase {
    const char* name;
    QList<CartItem> items;
    QString orderDiscountType;
    double orderDiscount;
    // Without an id the order tax counts as not chosen, whatever the percentage says:
    // "order_tax_without_id" sets 10 % and expects 0.
    std::optional<int> orderTaxId;
    double orderTaxPercent;
    double shipping;
    double packing;
    double subtotalBefore, lineDiscount, orderDiscountAmount, orderTax, itemTax, finalTotal;
};

class CartTotals : public ::testing::TestWithParam<TotalsCase>
{
};

TEST_P(CartTotals, FollowTheArithmetic)
{
    const TotalsCase& c = GetParam();
    CartState cart;
    cart.items = c.items;
    cart.overallDiscountType = c.orderDiscountType;
    cart.overallDiscountValue = c.orderDiscount;
    cart.overallTaxId = c.orderTaxId;
    cart.overallTaxPercent = c.orderTaxPercent;
    cart.shippingCharges = c.shipping;
    cart.packingCharges = c.packing;
    // Compared with a tolerance, because values such as 40 / 1.1 have no exact binary form.
    EXPECT_NEAR(cart.subtotalBeforeDiscounts(), c.subtotalBefore, 1e-9);
    EXPECT_NEAR(cart.totalLineDiscount(), c.lineDiscount, 1e-9);
    EXPECT_NEAR(cart.overallDiscountAmount(), c.orderDiscountAmount, 1e-9);
    EXPECT_NEAR(cart.overallTaxAmount(), c.orderTax, 1e-9);
    EXPECT_NEAR(cart.totalItemTax(), c.itemTax, 1e-9);
    // Follows from the two expected parts, so a case has no field for it.
    EXPECT_NEAR(cart.totalTax(), c.itemTax + c.orderTax, 1e-9);
    EXPECT_NEAR(cart.finalTotal(), c.finalTotal, 1e-9);
}

// The line comes to 198 with its 10 % tax, so 180 without it. The 20 off the order takes 20 / 198
// of that, which leaves 161.818, and 5 % of it is about 8.091.
const double kExampleOrderTax = 180.0 * (1 - 20.0 / 198.0) * 0.05;

// Prices include the item tax, so that tax is reported but not added again: the worked example
// ends at 220 - 22 - 20 + 8.091 + 5, about 191.091. A fixed line discount applies per unit and
// stops at the price, so 10 off 3 × 8 takes 24. An order discount stops at the subtotal, which
// leaves just the charges, 4 + 1 = 5. A type that is neither of the two known ones takes nothing
// off a line but counts as a percentage for the order: 5 % of 30 is 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CartTotals,
    ::testing::Values(
        // The worked example: 2 × 110 at 10 % tax, 10 % off the line, 20 off the
        // order, order tax 5 %, shipping 5.
        TotalsCase{"worked_example", {line(110, 2, 10, CartItem::kPercentage, 10)}, CartItem::kFixed, 20, 3, 5, 5, 0,
                   220, 22, 20, kExampleOrderTax, 18, 178 + kExampleOrderTax + 5},
        TotalsCase{"empty_cart_with_order_tax", {}, CartItem::kFixed, 10, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        TotalsCase{"percentage_above_100_takes_all", {line(50, 1, 0, CartItem::kPercentage, 150)}, CartItem::kFixed, 0,
                   std::nullopt, 0, 0, 0, 50, 50, 0, 0, 0, 0},
        TotalsCase{"negative_line_discount_is_none", {line(50, 2, 0, CartItem::kFixed, -5)}, CartItem::kFixed, 0,
                   std::nullopt, 0, 0, 0, 100, 0, 0, 0, 0, 100},
        TotalsCase{"fixed_line_discount_above_price", {line(8, 3, 0, CartItem::kFixed, 10)}, CartItem::kFixed, 0,
                   std::nullopt, 0, 2, 1, 24, 24, 0, 0, 0, 3},
        TotalsCase{"fixed_order_discount_cut_to_subtotal", {line(40, 1, 10)}, CartItem::kFixed, 100, 3, 5, 4, 1, 40,
                   0, 40, 0, 40 - 40 / 1.1, 5},
        TotalsCase{"percentage_order_discount", {line(100, 1), line(50, 2, 0, CartItem::kFixed, 0, 2)},
                   CartItem::kPercentage, 10, std::nullopt, 0, 0, 0, 200, 0, 20, 0, 0, 180},
        TotalsCase{"order_tax_without_id", {line(100, 1)}, CartItem::kFixed, 0, std::nullopt, 10, 0, 0, 100, 0, 0, 0,
                   0, 100},
        TotalsCase{"order_tax_on_tax_free_base", {line(110, 1, 10)}, CartItem::kFixed, 0, 7, 10, 0, 0, 110, 0, 0, 10,
                   10, 120},
        TotalsCase{"unknown_discount_type_is_none", {line(30, 1, 0, QStringLiteral("other"), 5)}, QStringLiteral("other"),
                   5, std::nullopt, 0, 0, 0, 30, 0, 1.5, 0, 0, 28.5}),
    [](const ::testing::TestParamInfo<TotalsCase>& info) { return std::string(info.param.name); });

TEST(CartTaxRates, TheTableTaxesProductsWithoutAPositiveOwnRate)
{
    // The product refers to tax 4 but carries no rate of its own, so without a table the line is
    // untaxed and its whole price is the price before tax.
    Product p = product(1, QStringLiteral("Tea"), 0, 4);
    CartItem item(p, variation(1, 110), 1, 110);
    EXPECT_EQ(item.taxRatePercent(), 0);
    EXPECT_EQ(item.calculatedLineTaxAmount(), 0);
    EXPECT_EQ(item.originalUnitPriceBeforeTax(), 110);

    const auto table = std::make_shared<const QHash<int, double>>(QHash<int, double>{{4, 10.0}});
    item.taxRateTable = table;
    EXPECT_EQ(item.taxRatePercent(), 10);
    // The tax is taken out of the price, not put on top: 110 - 110 / 1.1 = 10, where 10 % of 110
    // would be 11.
    EXPECT_NEAR(item.calculatedLineTaxAmount(), 10, 1e-9);

    // An own rate of 0 gives way to the table; a positive own rate wins.
    TaxRate zero;
    zero.id = 4;
    zero.amount = 0;
    p.productTax = zero;
    CartItem zeroRated(p, variation(1, 110), 1, 110);
    zeroRated.taxRateTable = table;
    EXPECT_EQ(zeroRated.taxRatePercent(), 10);
    TaxRate own;
    // The same id as in the table, which still offers 10 for it, so the 5 can come only from the
    // product.
    own.id = 4;
    own.amount = 5;
    p.productTax = own;
    CartItem ownRated(p, variation(1, 110), 1, 110);
    ownRated.taxRateTable = table;
    EXPECT_EQ(ownRated.taxRatePercent(), 5);
}

// The table is the cart's container's: a cart of another container (another
// sign-in, the next test) prices its lines without it, and a new table
// prices the lines already in the cart again.
TEST(CartTaxRates, EachContainersCartHasItsOwnTable)
{
    ProviderContainer first;
    ProviderContainer second;
    const Product p = product(1, QStringLiteral("Tea"), 0, 4);
    for (ProviderContainer* c : {&first, &second})
        c->overrideWithBuild<CartNotifier>(cartProvider, [](Ref& ref) {
            CartContext context;
            // The memory is read from the container that builds the notifier, so the two carts
            // share nothing through it.
            context.memory = ref.read(cartSessionMemoryProvider);
            return std::make_unique<CartNotifier>(std::move(context));
        });
    // The last argument waives the stock check, so stock plays no part here. Both lines exist
    // before the table is set.
    first.read(cartProvider).addItem(p, variation(1, 110), 1, 1, true);
    second.read(cartProvider).addItem(p, variation(1, 110), 1, 1, true);
    first.read(cartProvider).setTaxRates({{4, 10.0}});
    EXPECT_EQ(first.read(cartProvider).state().items[0].taxRatePercent(), 10);
    EXPECT_EQ(second.read(cartProvider).state().items[0].taxRatePercent(), 0);
    EXPECT_TRUE(second.read(cartProvider).taxRates().isEmpty());
}

TEST(CartJson, RoundTripsAndReadsTheLenientForms)
{
    CartState cart;
    cart.items = {line(12.5, 3, 10, CartItem::kPercentage, 5), line(4, 1, 0, CartItem::kFixed, 1, 2)};
    // The values set here differ from what an untouched cart holds, so a field lost on the way
    // through JSON makes the comparison fail.
    cart.items[1].lineNote = QStringLiteral("no sugar");
    cart.items[1].selectedSubUnitId = 7;
    cart.items[1].unitMultiplier = 6;
    cart.customer = customer(5, QStringLiteral("Jamie"));
    cart.overallTaxId = 3;
    cart.overallTaxPercent = 5;
    cart.payments = QList<QJsonObject>{{{QStringLiteral("amount"), 20}, {QStringLiteral("method"), QStringLiteral("cash")}}};
    cart.sellingPriceGroupId = 2;
    cart.exchangeRate = 1.5;
    const QJsonObject json = cart.toJson();
    // Pins the number of top-level keys, so a field added to toJson or dropped from it shows up
    // here even when the round trip still matches.
    EXPECT_EQ(json.size(), 20);
    EXPECT_EQ(CartState::fromJson(json), cart);

    QJsonObject lenient = json;
    // An absent exchange rate reads as 1.0; the discount types set to null below fall back to
    // kFixed.
    lenient.remove(QStringLiteral("exchangeRate"));
    // An id written as 4.0 must still be read as the whole number 4.
    lenient.insert(QStringLiteral("overallTaxId"), 4.0);
    lenient.insert(QStringLiteral("overallDiscountType"), QJsonValue::Null);
    QJsonArray items = lenient.value(QStringLiteral("items")).toArray();
    QJsonObject first = items[0].toObject();
    first.insert(QStringLiteral("quantity"), 3);
    first.insert(QStringLiteral("lineDiscountType"), QJsonValue::Null);
    // Qt's JSON arrays and objects are values, so the changed line goes back into the array and
    // the array back into the cart; otherwise the edits would stay in the copies.
    items[0] = first;
    lenient.insert(QStringLiteral("items"), items);
    const CartState read = CartState::fromJson(lenient);
    EXPECT_EQ(read.exchangeRate, 1.0);
    EXPECT_EQ(read.overallTaxId, 4);
    EXPECT_EQ(read.overallDiscountType, CartItem::kFixed);
    EXPECT_EQ(read.items[0].quantity, 3.0);
    EXPECT_EQ(read.items[0].lineDiscountType, CartItem::kFixed);
}

TEST(CartJson, WrongKindsFailWithATypeError)
{
    const QJsonObject good = CartState{{line(1, 1)}}.toJson();
    // Returns a copy of the good cart with one field of its first line changed. An undefined value
    // stands for removing the key.
    auto withItem = [&](const char* key, const QJsonValue& value) {
        QJsonObject o = good;
        QJsonArray items = o.value(QStringLiteral("items")).toArray();
        QJsonObject item = items[0].toObject();
        if (value.isUndefined())
            item.remove(QString::fromLatin1(key));
        else
            item.insert(QString::fromLatin1(key), value);
        items[0] = item;
        o.insert(QStringLiteral("items"), items);
        return o;
    };
    // The leniency ends at the kind of a value: the text "3" is not turned into a number. A unit
    // price or a product that is missing has no default to fall back on.
    EXPECT_THROW(CartState::fromJson(withItem("quantity", QStringLiteral("3"))), AppException);
    EXPECT_THROW(CartState::fromJson(withItem("unitPrice", QJsonValue::Undefined)), AppException);
    EXPECT_THROW(CartState::fromJson(withItem("product", QJsonValue::Undefined)), AppException);
    // The list itself is of the right kind but its elements are not objects, which must fail
    // instead of giving empty lines.
    QJsonObject notMaps = good;
    notMaps.insert(QStringLiteral("items"), QJsonArray{1, 2});
    EXPECT_THROW(CartState::fromJson(notMaps), AppException);
}

} // namespace
