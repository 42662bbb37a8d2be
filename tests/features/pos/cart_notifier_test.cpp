// The cart notifier: merging, the stock limit in the line's unit, prices by
// group and unit, what each way of emptying keeps, the default customer, the
// cashier's rights, and the autosave with its restore.

#include "pos_test_support.h"

#include "core/database/app_settings_dao.h"
#include "features/pos/providers/cart_notifier.h"
#include "test_support/wait.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace postest;

namespace {

// Gives each notifier a context of callbacks that read the members below at the time of the call.
// A test can therefore change the settings, the editing flag, the customers or the permissions
// after the cart is built, and the next call follows. The callbacks hold the fixture's address, so
// a notifier must not outlive it.
class CartNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
    }

    // Tests that are not about the autosave pass no settings, which leaves the cart without a
    // store.
    CartContext context(PosSettingsRepository* settings = nullptr)
    {
        CartContext c;
        c.settings = settings;
        c.posSettings = [this] { return posSettings; };
        c.isEditingSale = [this] { return editing; };
        c.loadCustomers = [this]() -> QCoro::Task<QList<Contact>> {
            // The coroutine hands out a copy, so a later change of the member does not touch a
            // list already loaded.
            QList<Contact> copy = customers;
            co_return copy;
        };
        c.permissions = [this] { return permissions; };
        c.memory = memory;
        return c;
    }

    Product tea = product(10, QStringLiteral("Tea"), 0, std::nullopt, true);
    // Variation 11 has 2 in stock at location 1 and no row for another location; the stock tests
    // rely on both.
    VariationDetail green = variation(11, 5.0, QStringLiteral("Green"), {stockAt(1, 2, 11)});
    std::optional<QJsonObject> posSettings;
    bool editing = false;
    QList<Contact> customers;
    PosPermissions permissions = PosPermissions::fromProfile({QStringLiteral("Admin")}, {}, {});
    // What the suite's carts keep across notifiers, as one container's would.
    std::shared_ptr<CartSessionMemory> memory = std::make_shared<CartSessionMemory>();
};

TEST_F(CartNotifierTest, AddingMergesByVariationAndKeepsTheLine)
{
    CartNotifier cart(context());
    cart.addItem(tea, green, 1, 1);
    // The typed price and discount must survive the merge: the second add brings the variation's
    // price of 5.0 again and may not restore it.
    cart.updateUnitPrice(11, 4.5);
    cart.updateLineDiscount(11, CartItem::kFixed, 0.5);
    // Attached after the set-up, so it counts only the adds below. Quantities of 0 and -1 are
    // ignored without a signal, which leaves 1.
    QSignalSpy changes(&cart, &NotifierBase::changed);
    cart.addItem(tea, green, 1, 1);
    ASSERT_EQ(cart.state().items.size(), 1);
    EXPECT_EQ(cart.state().items[0].quantity, 2);
    EXPECT_EQ(cart.state().items[0].unitPrice, 4.5);
    EXPECT_EQ(cart.state().items[0].lineDiscountValue, 0.5);
    cart.addItem(tea, green, 1, 0);
    cart.addItem(tea, green, 1, -1);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(CartNotifierTest, StockCheckMessageAndItsExceptions)
{
    CartNotifier cart(context());
    // Taking exactly what is in stock is allowed.
    cart.addItem(tea, green, 1, 2);
    try {
        // What the cart holds counts too: 2 + 1 = 3 against 2, and the message names that sum, not
        // the 1 asked for.
        cart.addItem(tea, green, 1, 1);
        FAIL() << "no stock error";
    } catch (const CartStockError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The requested quantity (3.0) for product \"Tea (Green)\" exceeds the "
                                              "available stock (2.0)."));
    }
    // A refused add leaves the line as it was.
    EXPECT_EQ(cart.state().items[0].quantity, 2);
    // The last argument waives the check for this call alone.
    cart.addItem(tea, green, 1, 1, true);
    EXPECT_EQ(cart.state().items[0].quantity, 3);
    // Each of these texts switches the check off. The line is already above the stock of 2, so one
    // that was not understood would throw.
    for (const char* on : {"1", "true", "on", "yes"}) {
        posSettings = QJsonObject{{QStringLiteral("allow_overselling"), QString::fromLatin1(on)}};
        EXPECT_NO_THROW(cart.addItem(tea, green, 1, 1)) << on;
    }
    // A variation without a stock row there has none.
    posSettings.reset();
    // The check applies again only because the settings were dropped just before; location 2 then
    // counts as having 0.
    EXPECT_THROW(cart.addItem(tea, green, 2, 1), CartStockError);
}

// A line sold in a unit of 12 counts 12 base units per unit, when adding,
// when editing the quantity and in what the cart already holds.
TEST_F(CartNotifierTest, TheStockLimitCountsTheUnitMultiplier)
{
    VariationDetail box = variation(21, 1.0, QStringLiteral("Box"), {stockAt(1, 36, 21)});
    Unit dozen;
    dozen.id = 5;
    dozen.baseUnitMultiplier = 12;
    CartNotifier cart(context());
    cart.addItem(tea, box, 1, 1);
    // The line starts as 1 base unit and becomes 1 dozen, taking 12 of the 36; a quantity of 2
    // then takes 24.
    cart.setItemUnit(21, dozen, 1);
    cart.updateQuantity(21, 2);
    cart.addItem(tea, box, 1, 1); // 12 × 3 = 36
    EXPECT_EQ(cart.state().items[0].quantity, 3);
    try {
        cart.addItem(tea, box, 1, 1);
        FAIL() << "no stock error";
    } catch (const CartStockError& e) {
        // The error speaks in base units, (3 + 1) × 12 = 48 against 36, whereas checkQuantity
        // below states its maximum in the line's unit.
        EXPECT_EQ(e.message(), QStringLiteral("The requested quantity (48.0) for product \"Tea (Box)\" exceeds the "
                                              "available stock (36.0)."));
    }
    // 36 base units / 12 per dozen = 3.
    EXPECT_EQ(cart.maxQuantityFor(21, 1), 3.0);
    EXPECT_EQ(cart.checkQuantity(21, 1, 3), std::nullopt);
    EXPECT_EQ(cart.checkQuantity(21, 1, 4), QStringLiteral("Maximum available stock is 3.0."));
    // A second line of the variation (a resumed cart) takes its share.
    CartState two = cart.state();
    CartItem single = two.items[0];
    single.quantity = 6;
    single.unitMultiplier = 1;
    single.selectedSubUnitId.reset();
    two.items.append(single);
    // Sets both lines at once, as addItem would merge the second into the first. The state is
    // taken without a stock check: 3 × 12 + 6 = 42 is more than the 36 there are.
    cart.updateCartState(two);
    // The other line's 6 come off first: (36 - 6) / 12 = 2.5, and the result is not rounded.
    EXPECT_EQ(cart.maxQuantityFor(21, 1), 2.5);
    // The two lines already hold 42 of 36, so even a quarter more is refused.
    EXPECT_THROW(cart.addItem(tea, box, 1, 0.25), CartStockError);
}

TEST_F(CartNotifierTest, UnitsAndPriceGroupsPriceTheLines)
{
    VariationDetail v = variation(31, 10.0, QStringLiteral("Default"));
    SellingPriceGroupPrice group;
    group.id = 1;
    group.variationId = 31;
    group.priceGroupId = 2;
    group.priceIncTax = 8.0;
    // The variation costs 10 by default and 8 in group 2, so each price below tells which one was
    // used.
    v.sellingPriceGroup = {group};
    Product p = product(30, QStringLiteral("Milk"));
    Unit six;
    six.id = 6;
    six.baseUnitMultiplier = 6;
    Unit base;
    base.id = 1;
    CartNotifier cart(context());
    cart.addItem(p, v, 1, 3);
    // The quantity stays 3 and now means three packs of six; the price becomes 10 × 6 = 60.
    cart.setItemUnit(31, six, 1);
    EXPECT_EQ(cart.state().items[0].quantity, 3);
    EXPECT_EQ(cart.state().items[0].unitPrice, 60);
    EXPECT_EQ(cart.state().items[0].selectedSubUnitId, 6);
    cart.updateUnitPrice(31, 55);
    QSignalSpy changes(&cart, &NotifierBase::changed);
    cart.setSellingPriceGroup(2);
    // Choosing the same group again must neither signal nor price the lines anew.
    cart.setSellingPriceGroup(2);
    EXPECT_EQ(changes.count(), 1);
    // The group's price times the unit, 8 × 6.
    EXPECT_EQ(cart.state().items[0].unitPrice, 48); // the typed price is replaced
    // Returning to the base unit clears the selected sub-unit instead of storing the base unit's
    // id, and the price drops to the group's price for one.
    cart.setItemUnit(31, base, 1);
    EXPECT_EQ(cart.state().items[0].unitPrice, 8);
    EXPECT_EQ(cart.state().items[0].selectedSubUnitId, std::nullopt);
    EXPECT_EQ(cart.state().items[0].unitMultiplier, 1);
    // Prices of 0 and changes of a thousandth are ignored.
    cart.updateUnitPrice(31, 0);
    cart.updateUnitPrice(31, 8.0005);
    EXPECT_EQ(cart.state().items[0].unitPrice, 8);
}

// Values out of range are corrected, not refused: a percentage stops at 100, a negative amount at
// 0, and an exchange rate of 0 becomes 1.
TEST_F(CartNotifierTest, ClampsDiscountsChargesAndRates)
{
    CartNotifier cart(context());
    cart.addItem(product(1, QStringLiteral("A")), variation(1, 10), 1, 1);
    cart.updateLineDiscount(1, CartItem::kPercentage, 150);
    EXPECT_EQ(cart.state().items[0].lineDiscountValue, 100);
    cart.updateLineDiscount(1, CartItem::kFixed, -5);
    EXPECT_EQ(cart.state().items[0].lineDiscountValue, 0);
    cart.applyOverallDiscount(CartItem::kPercentage, 150);
    EXPECT_EQ(cart.state().overallDiscountValue, 100);
    cart.setExchangeRate(0);
    EXPECT_EQ(cart.state().exchangeRate, 1);
    cart.applyShippingCharges(-3);
    EXPECT_EQ(cart.state().shippingCharges, 0);
}

TEST_F(CartNotifierTest, WhatEachWayOfEmptyingKeeps)
{
    const Contact jamie = customer(5, QStringLiteral("Jamie"));
    // The flagged Walk-In Customer is the default and Jamie the one picked by hand; which of them
    // comes back tells the ways of emptying apart.
    customers = {customer(1, QStringLiteral("Walk-In Customer"), true), jamie};
    CartNotifier cart(context());
    // Run before a way of emptying, so that there is something of each kind to lose.
    auto fill = [&] {
        cart.addItem(product(1, QStringLiteral("A")), variation(1, 10), 1, 1);
        cart.setCustomer(jamie);
        cart.applyOverallDiscount(CartItem::kFixed, 3);
        cart.applyShippingCharges(4);
        cart.setSaleNote(QStringLiteral("note"));
    };
    fill();
    cart.clearCartItems();
    // The discount and shipping go with the lines they belonged to.
    EXPECT_TRUE(cart.state().items.isEmpty());
    EXPECT_EQ(cart.state().overallDiscountValue, 0);
    EXPECT_EQ(cart.state().shippingCharges, 0);
    EXPECT_EQ(cart.state().saleNote, QStringLiteral("note"));
    EXPECT_EQ(cart.state().customer, jamie);
    QSignalSpy changes(&cart, &NotifierBase::changed);
    // Clearing a cart without lines must stay silent.
    cart.clearCartItems();
    EXPECT_EQ(changes.count(), 0);

    fill();
    // Unlike clearCartItems, this drops the sale note as well; the customer stays.
    cart.resetCart();
    EXPECT_EQ(cart.state().customer, jamie);
    EXPECT_EQ(cart.state().saleNote, std::nullopt);
    await(cart.initializeDefaultCustomer()); // already has one
    EXPECT_EQ(cart.state().customer, jamie);

    cart.clearEntireCart();
    // The state is back to its default, customer included. Jamie is still remembered in the memory
    // outside the state, and the next call draws on that.
    EXPECT_EQ(cart.state(), CartState{});
    await(cart.initializeDefaultCustomer()); // the remembered customer
    EXPECT_EQ(cart.state().customer, jamie);

    // Forgets the remembered customer too, so the list decides again and gives the flagged
    // customer, id 1.
    await(cart.resetCartAndCustomer());
    EXPECT_EQ(cart.state().customer->id, 1);
    EXPECT_EQ(memory->rememberedCustomer, std::nullopt);
}

// A flagged customer wins even when listed after one with the known name. That name comes next and
// matches in spite of the spaces around it. With neither, id 2 is preferred to the 7 listed before
// it. A lone customer with a negative id is accepted, and an empty list gives none.
TEST_F(CartNotifierTest, DefaultCustomerOfAList)
{
    Contact consumidor = customer(5, QStringLiteral(" Consumidor Final "));
    Contact flagged = customer(3, QStringLiteral("Someone"), true);
    EXPECT_EQ(CartNotifier::defaultCustomerOf({consumidor, flagged})->id, 3);
    EXPECT_EQ(CartNotifier::defaultCustomerOf({consumidor, customer(2, QStringLiteral("B"))})->id, 5);
    EXPECT_EQ(CartNotifier::defaultCustomerOf({customer(7, QStringLiteral("A")), customer(2, QStringLiteral("B"))})->id, 2);
    EXPECT_EQ(CartNotifier::defaultCustomerOf({customer(-4, QStringLiteral("Local"))})->id, -4);
    EXPECT_EQ(CartNotifier::defaultCustomerOf({}), std::nullopt);
}

TEST_F(CartNotifierTest, PriceGroupAndOrderTaxFollowTheCashiersRights)
{
    CartNotifier cart(context());
    cart.addItem(product(1, QStringLiteral("A")), variation(1, 10), 1, 1);
    // The permissions are asked for at each call, so replacing the member changes the rights of
    // the cart already built.
    permissions = PosPermissions::fromProfile({QStringLiteral("Cashier")}, {QStringLiteral("selling_price_group.4")}, {});
    EXPECT_NO_THROW(cart.setSellingPriceGroup(4));
    EXPECT_THROW(cart.setSellingPriceGroup(5), CartPermissionError);
    EXPECT_THROW(cart.setSellingPriceGroup(std::nullopt), CartPermissionError); // no default-price access
    // The refused changes left group 4 in place.
    EXPECT_EQ(cart.state().sellingPriceGroupId, 4);

    // Given in the third argument, "disable_order_tax" stops even an Admin. Held as a permission
    // by the Cashier below, the same name does not stop the tax.
    permissions = PosPermissions::fromProfile({QStringLiteral("Admin")}, {}, {{QStringLiteral("disable_order_tax"), 1}});
    EXPECT_THROW(cart.setOverallTax(3, 5), CartPermissionError);
    EXPECT_EQ(cart.state().overallTaxId, std::nullopt);
    permissions = PosPermissions::fromProfile({QStringLiteral("Cashier")}, {QStringLiteral("disable_order_tax")}, {});
    cart.setOverallTax(3, 5);
    EXPECT_EQ(cart.state().overallTaxPercent, 5);
}

// --- autosave -------------------------------------------------------------------

class CartAutosaveTest : public CartNotifierTest
{
protected:
    AppSettingsDao& settings() { return temp.db->appSettingsDao(); }
    std::optional<QString> saved() { return await(settings().getValue(CartNotifier::kAutosaveKey)); }
    // Plants the stored copy that a restore looks for, with the time and the business chosen by
    // the test. The business is a JSON value, so null can be stored as well.
    void writeSaved(const QDateTime& at, const QJsonValue& business)
    {
        CartState c;
        c.items = {line(10, 1)};
        c.customer = customer(5, QStringLiteral("Jamie"));
        const QJsonObject o{{QStringLiteral("business_id"), business},
                            {QStringLiteral("saved_at"), at.toString(Qt::ISODateWithMs)},
                            {QStringLiteral("cart"), c.toJson()}};
        await(settings().setValue(CartNotifier::kAutosaveKey, QString::fromUtf8(QJsonDocument(o).toJson())));
    }
    // Declared before the repository, whose initialiser needs the database; members are
    // initialised in the order of their declaration.
    TempDatabase temp;
    PosSettingsRepository stored{temp.db->appSettingsDao()};
};

TEST_F(CartAutosaveTest, ABurstIsWrittenOnce500msAfterItsLastChange)
{
    CartNotifier cart(context(&stored));
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= 3; ++i)
        cart.addItem(product(i, QStringLiteral("P")), variation(i, 2), 1, 1);
    EXPECT_TRUE(cart.autosavePending());
    ASSERT_TRUE(waitUntil([&] { return saved().has_value(); }, 5000));
    // The clock started before the first add, so at least the whole delay has passed. The 5000
    // above is just room for a slow machine.
    EXPECT_GE(clock.elapsed(), 500);
    // This local hides the fixture's repository of the same name for the rest of the test.
    const QJsonObject stored = QJsonDocument::fromJson(saved()->toUtf8()).object();
    EXPECT_EQ(stored.value(QStringLiteral("cart")).toObject().value(QStringLiteral("items")).toArray().size(), 3);
    // The settings hold no business id here, so null is written; such a copy is restored only
    // where there is still no business.
    EXPECT_TRUE(stored.value(QStringLiteral("business_id")).isNull());

    // Emptying deletes the saved copy instead of saving an empty cart.
    cart.clearEntireCart();
    ASSERT_TRUE(waitUntil([&] { return !saved().has_value(); }));
    EXPECT_EQ(memory->autosave.lastAutosavedCart, std::nullopt);
}

TEST_F(CartAutosaveTest, EditingSavesNothingButEmptyingStillDeletes)
{
    // Planted so that the deletion at the end has something to remove.
    writeSaved(QDateTime::currentDateTime(), QJsonValue::Null);
    // Has to be set before the line is added, because that change would otherwise start a save.
    editing = true;
    CartNotifier cart(context(&stored));
    cart.addItem(product(1, QStringLiteral("P")), variation(1, 2), 1, 1);
    EXPECT_FALSE(cart.autosavePending());
    cart.clearEntireCart();
    ASSERT_TRUE(waitUntil([&] { return !saved().has_value(); }));
}

TEST_F(CartAutosaveTest, DisposingDropsThePendingSave)
{
    CartNotifier cart(context(&stored));
    cart.addItem(product(1, QStringLiteral("P")), variation(1, 2), 1, 1);
    // The add above has set a save going; without this step it would still be waiting after the
    // notifier is done with.
    cart.dispose();
    EXPECT_FALSE(cart.autosavePending()) << "nothing waits to be saved";
    EXPECT_FALSE(saved().has_value());
}

// While a sale of the cart is being completed its changes are not saved: the
// sale's own transaction clears the saved copy, and nothing may write the sold
// cart back before it is emptied. A sale that fails leaves the cart saved again.
TEST_F(CartAutosaveTest, WhileASaleIsCompletedNothingWritesTheCartBack)
{
    CartNotifier cart(context(&stored));
    cart.addItem(product(1, QStringLiteral("P")), variation(1, 2), 1, 1);
    EXPECT_TRUE(cart.autosavePending());
    cart.holdAutosave(true);
    EXPECT_FALSE(cart.autosavePending()) << "the pending save is dropped";
    cart.addItem(product(2, QStringLiteral("P")), variation(2, 2), 1, 1);
    EXPECT_FALSE(cart.autosavePending()) << "changes while held are not saved";
    EXPECT_FALSE(saved().has_value());
    // Letting go starts a save by itself, without another change to the cart. It covers what was
    // added while held, so the copy has 2 lines.
    cart.holdAutosave(false);
    EXPECT_TRUE(cart.autosavePending());
    ASSERT_TRUE(waitUntil([&] { return saved().has_value(); }, 5000));
    const QJsonObject stored = QJsonDocument::fromJson(saved()->toUtf8()).object();
    EXPECT_EQ(stored.value(QStringLiteral("cart")).toObject().value(QStringLiteral("items")).toArray().size(), 2);

    // Hold, empty, release is the order around a completed sale. The release must find the cart
    // empty, or it would set the sold lines up for saving again.
    cart.holdAutosave(true);
    cart.clearEntireCart();
    cart.holdAutosave(false);
    EXPECT_FALSE(cart.autosavePending()) << "an emptied cart is not saved again";
    ASSERT_TRUE(waitUntil([&] { return !saved().has_value(); }));
}

TEST_F(CartAutosaveTest, RestoresOnlyThisBusinessesCopyOfTheLastSevenDays)
{
    // The age is counted back from now, and an unset current business means that its setting is
    // removed. Seven days are 604800 seconds: the first case, at 601200, is restored, and the
    // second, at 604801, is not.
    struct Case {
        const char* name;
        qint64 ageSeconds;
        QJsonValue savedBusiness;
        std::optional<QString> currentBusiness;
        bool restored;
    } cases[] = {
        {"six_days_23_hours", 6 * 86400 + 23 * 3600, QStringLiteral("1"), QStringLiteral("1"), true},
        {"seven_days_and_a_second", 7 * 86400 + 1, QStringLiteral("1"), QStringLiteral("1"), false},
        {"other_business", 60, QStringLiteral("2"), QStringLiteral("1"), false},
        {"no_business_either_side", 60, QJsonValue::Null, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // The memory outlives each notifier, so a restore noted by one case would otherwise carry
        // over into the next.
        memory->autosave = {};
        memory->rememberedCustomer.reset();
        if (c.currentBusiness)
            await(settings().setValue(CartNotifier::kBusinessIdKey, *c.currentBusiness));
        else
            await(settings().deleteValue(CartNotifier::kBusinessIdKey));
        // Written for cases that must not restore as well, so that an empty cart cannot be the
        // result of a missing copy.
        writeSaved(QDateTime::currentDateTime().addSecs(-c.ageSeconds), c.savedBusiness);
        CartNotifier cart(context(&stored));
        EXPECT_EQ(await(cart.restoreAutosavedOrder()), c.restored) << c.name;
        EXPECT_EQ(cart.state().items.size(), c.restored ? 1 : 0) << c.name;
        EXPECT_EQ(memory->autosave.orderRestoredFromAutosave, c.restored) << c.name;
        // The planted cart belongs to Jamie, and restoring it remembers that customer too.
        EXPECT_EQ(memory->rememberedCustomer.has_value(), c.restored) << c.name;
        EXPECT_TRUE(saved().has_value()) << c.name; // a copy not restored stays
        // Drops a save that may be pending, so this cart cannot write over the copy planted for
        // the next case.
        cart.dispose();
    }
}

TEST_F(CartAutosaveTest, ACartWithLinesOrADamagedCopyIsNotRestored)
{
    // A recent copy that matches the missing business, so the line in the cart is the only reason
    // not to restore it.
    writeSaved(QDateTime::currentDateTime(), QJsonValue::Null);
    CartNotifier cart(context(&stored));
    cart.addItem(product(1, QStringLiteral("P")), variation(1, 2), 1, 1);
    EXPECT_FALSE(await(cart.restoreAutosavedOrder()));
    EXPECT_EQ(cart.state().items.size(), 1);
    cart.dispose();

    // Clears what the first cart left behind, so the refusal below comes from the damaged text
    // alone.
    memory->autosave = {};
    await(settings().setValue(CartNotifier::kAutosaveKey, QStringLiteral("{not json")));
    CartNotifier fresh(context(&stored));
    EXPECT_FALSE(await(fresh.restoreAutosavedOrder()));
    EXPECT_TRUE(fresh.state().items.isEmpty());
    // A copy that cannot be read is left in place, neither deleted nor overwritten by the failed
    // restore.
    EXPECT_EQ(saved(), QStringLiteral("{not json"));
}

} // namespace
