// The purchase form's notifier: totals, lines, payments, validation, the
// payload it saves, the rights it checks and what loading a stored purchase
// for editing brings back.

#include "core/utils/app_exception.h"
#include "features/purchases/providers/purchase_form_notifier.h"
#include "test_support/await_task.h"
#include "test_support/logging.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

// The sub-SKU is derived from the id, so id 11 gives "SKU-11", which the expected line names rely
// on. Prices are strings, and an empty optional stands for a variation without that price.
VariationDetail variation(int id, std::optional<QString> price, std::optional<QString> sell = std::nullopt,
                          std::optional<QString> name = QStringLiteral("Large"))
{
    VariationDetail v;
    v.id = id;
    v.name = name;
    v.subSku = QStringLiteral("SKU-%1").arg(id);
    v.defaultPurchasePrice = price;
    v.sellPriceIncTax = sell;
    return v;
}

// Name and SKU are the same for each product id, so tests tell lines apart by the variation.
PurchaseProductChoice choice(int productId, const VariationDetail& v)
{
    Product p;
    p.id = productId;
    p.name = QStringLiteral("Coffee");
    p.sku = QStringLiteral("COF");
    return {p, v, std::nullopt};
}

// Both prices are set to the same value, so the line starts undiscounted. The tax is per unit:
// line(100, 2, 10) is expected to count 200 plus 20 tax.
PurchaseLineInput line(double price, double qty, double itemTax = 0.0)
{
    PurchaseLineInput l;
    l.productId = 1;
    l.variationId = 1;
    l.quantity = qty;
    l.purchasePrice = price;
    l.ppWithoutDiscount = price;
    l.itemTax = itemTax;
    l.tempId = QStringLiteral("t");
    return l;
}

// Replaces the form's surroundings with callbacks that read and write the members below. Because
// they capture the fixture and look at its members when called, a test can move the clock,
// withdraw a right or make a save fail after the form has been built.
class PurchaseFormNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
        PurchaseFormContext context;
        context.now = [this] { return now_; };
        // Gives "uuid-1", "uuid-2" and so on, so ids are repeatable between runs yet differ within
        // a test.
        context.newUuid = [this] { return QStringLiteral("uuid-%1").arg(++uuids_); };
        context.taxRates = [this] { return rates_; };
        context.can = [this](const QString& right) { return rights_.contains(right); };
        context.createPurchase = [this](PurchaseCreateModel m) -> QCoro::Task<QJsonObject> {
            // Recorded before the failure check, so an attempt that fails is counted too. An empty
            // created_ therefore proves that the form stopped before calling this.
            created_.append(m);
            // Thrown inside a coroutine, so the error reaches the form when it awaits the task, as
            // a failed request would.
            if (failWith_)
                throw AppException(*failWith_);
            co_return QJsonObject{};
        };
        context.updatePurchase = [this](qint64 id, PurchaseCreateModel m) -> QCoro::Task<QJsonObject> {
            updated_.append({id, m});
            co_return QJsonObject{};
        };
        context.loadPurchase = [this](qint64) -> QCoro::Task<PurchaseDetails> {
            // With stored_ empty, loading fails; a test that wants a successful load must set it
            // first.
            if (!stored_)
                throw AppException(QStringLiteral("Offline: Purchase details for ID 9 not found in local cache."));
            PurchaseDetails details = *stored_;
            co_return details;
        };
        form_ = std::make_unique<PurchaseFormNotifier>(std::move(context));
    }

    // A valid form: supplier, location and one line.
    void fill()
    {
        // Variation 11 is used each time, so calling fill() on a form that still has that line
        // raises its quantity instead of adding a second line.
        Contact supplier;
        supplier.id = 4;
        supplier.name = QStringLiteral("Fresh Supplies");
        form_->setContact(supplier);
        Location location;
        location.id = 1;
        location.name = QStringLiteral("Harbour");
        form_->setLocation(location);
        form_->addLineItemWithProduct(choice(1, variation(11, QStringLiteral("10.00"), QStringLiteral("15.00"))));
    }

    // The expected date strings are derived from this start: twenty minutes later is 09:50:15.
    QDateTime now_{QDate(2025, 3, 4), QTime(9, 30, 15)};
    // The one known rate is id 2 at 5 percent; the totals test uses id 99 as the unknown one.
    QList<QJsonObject> rates_{QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("name"), QStringLiteral("VAT")}, {QStringLiteral("amount"), 5.0}}};
    QSet<QString> rights_{QStringLiteral("purchase.create"), QStringLiteral("purchase.update")};
    QList<PurchaseCreateModel> created_;
    QList<std::pair<qint64, PurchaseCreateModel>> updated_;
    std::optional<PurchaseDetails> stored_;
    std::optional<QString> failWith_;
    int uuids_ = 0;
    std::unique_ptr<PurchaseFormNotifier> form_;
};

TEST_F(PurchaseFormNotifierTest, TotalsFollowLinesDiscountOrderTaxAndShipping)
{
    // The lower members are inputs applied through the form's setters; the last three are the
    // totals expected afterwards.
    struct Case {
        const char* name;
        QList<PurchaseLineInput> lines;
        std::optional<QString> discountType;
        double discount;
        std::optional<qint64> taxId;
        double shipping;
        double subtotal, tax, grand;
    };
    // The first case adds up as 200 + 20 item tax - 20 discount + 10 order tax + 15 shipping =
    // 225, while totalTax stays at 20 because the order tax is not part of it. In the oversized
    // case even the shipping of 5 is swallowed, so the floor of 0 applies to the final total and
    // not just to the discounted goods.
    const Case cases[] = {
        // 200 with item tax 20, 10 % off (of the subtotal), 5 % order tax on 200, shipping 15.
        {"percentage and order tax", {line(100, 2, 10)}, QStringLiteral("percentage"), 10, 2, 15, 200, 20, 225},
        {"fixed discount", {line(100, 2, 10)}, QStringLiteral("fixed"), 20, std::nullopt, 0, 200, 20, 200},
        {"oversized fixed discount never goes below 0", {line(10, 1)}, QStringLiteral("fixed"), 500, 2, 5, 10, 0, 0},
        {"amount without a type counts nothing", {line(10, 3)}, std::nullopt, 50, std::nullopt, 0, 30, 0, 30},
        {"unknown tax id adds nothing", {line(10, 3)}, std::nullopt, 0, 99, 0, 30, 0, 30},
        {"zero and negative quantities count nothing", {line(10, 0, 1), line(10, -2, 1), line(5, 1)}, std::nullopt, 0,
         std::nullopt, 0, 5, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the lines, discount, tax and shipping of the previous case, as the same form
        // serves all of them.
        form_->initialize();
        for (const PurchaseLineInput& l : c.lines) {
            // A repeated variation would be merged into an existing line, so the id grows with the
            // line count. The update then puts variation 1 on the line, which still cannot clash,
            // since later additions start at id 2.
            form_->addLineItemWithProduct(choice(1, variation(int(form_->state().purchaseLines.size()) + 1, QStringLiteral("1"))));
            form_->updateLineItem(int(form_->state().purchaseLines.size()) - 1, l);
        }
        form_->setDiscountType(c.discountType);
        form_->setDiscountAmount(c.discount);
        form_->setShippingCharges(c.shipping);
        // Last, so the new rate itself must be priced, not the one before it.
        form_->setOverallTax(c.taxId);
        EXPECT_DOUBLE_EQ(form_->state().subtotal, c.subtotal);
        EXPECT_DOUBLE_EQ(form_->state().totalTax, c.tax);
        EXPECT_DOUBLE_EQ(form_->state().grandTotal, c.grand);
    }
}

TEST_F(PurchaseFormNotifierTest, TheSameVariationTwiceIsOneLineOfTwoRepricedFromItsListPrice)
{
    form_->addLineItemWithProduct(choice(1, variation(11, QStringLiteral("10.00"), QStringLiteral("15.00"))));
    PurchaseLineInput discounted = form_->state().purchaseLines[0];
    // Only the percentage is changed here; purchasePrice in this copy is still 10. The 9 expected
    // below is the list price less 10 percent.
    discounted.discountPercent = 10;
    form_->updateLineItem(0, discounted);
    form_->addLineItemWithProduct(choice(1, variation(11, QStringLiteral("10.00"), QStringLiteral("15.00"))));
    // Fatal on failure, because the next lines index into the list.
    ASSERT_EQ(form_->state().purchaseLines.size(), 1);
    const PurchaseLineInput& l = form_->state().purchaseLines[0];
    EXPECT_DOUBLE_EQ(l.quantity, 2);
    EXPECT_DOUBLE_EQ(*l.ppWithoutDiscount, 10);
    EXPECT_DOUBLE_EQ(*l.purchasePrice, 9);
    // The margin is measured against the discounted price: 6 / 9 is about 66.67 percent, where the
    // list price of 10 would give 50.
    EXPECT_NEAR(l.profitMargin, (15.0 - 9.0) / 9.0 * 100.0, 1e-9);
    EXPECT_EQ(l.tempProductName, QStringLiteral("Coffee (Large) - SKU: SKU-11"));
    // Two units at the discounted 9, not at the list price.
    EXPECT_DOUBLE_EQ(form_->state().subtotal, 18);
}

TEST_F(PurchaseFormNotifierTest, AddingEdgeCases)
{
    // No price: 0 with margin 0, and the line passes the price rule.
    form_->addLineItemWithProduct(choice(1, variation(12, std::nullopt, std::nullopt, std::nullopt)));
    ASSERT_EQ(form_->state().purchaseLines.size(), 1);
    EXPECT_DOUBLE_EQ(*form_->state().purchaseLines[0].purchasePrice, 0);
    // A price of 0 gives no base for a percentage, so the margin must be 0 and not the result of a
    // division by zero.
    EXPECT_DOUBLE_EQ(form_->state().purchaseLines[0].profitMargin, 0);
    EXPECT_EQ(form_->state().purchaseLines[0].tempProductName, QStringLiteral("Coffee - SKU: SKU-12"));
    // A new line's price with tax is its price and its own tax (none yet),
    // not the variation's price with the product's tax: that is what a
    // return of a line never edited refunds.
    VariationDetail taxed = variation(14, QStringLiteral("12.00"));
    taxed.dppIncTax = QStringLiteral("12.84");
    form_->addLineItemWithProduct(choice(1, taxed));
    ASSERT_EQ(form_->state().purchaseLines.size(), 2);
    const PurchaseLineInput added = form_->state().purchaseLines[1];
    EXPECT_DOUBLE_EQ(added.purchasePriceIncTax.value_or(-1), 12.0);
    EXPECT_DOUBLE_EQ(added.purchasePriceIncTax.value_or(-1), added.purchasePrice.value_or(0) + added.itemTax.value_or(0));
    // Back to one line, so the count after the next addition shows whether anything was added.
    form_->removeLineItem(1);
    // No variation: an error, no line.
    form_->addLineItemWithProduct(PurchaseProductChoice{choice(1, variation(13, {})).product, std::nullopt, std::nullopt});
    EXPECT_EQ(form_->state().purchaseLines.size(), 1);
    EXPECT_EQ(form_->state().errorMessage,
              QStringLiteral("An error occurred while adding the product: Variation details are missing."));
}

TEST_F(PurchaseFormNotifierTest, ValidationNamesEachFieldAndLineAndRemovingALineClearsOnlyItsError)
{
    // Saving the untouched form reports all missing fields in one pass, not just the first.
    EXPECT_FALSE(awaitTask(form_->savePurchase()));
    EXPECT_EQ(form_->state().validationErrors.value(QStringLiteral("contactId")), QStringLiteral("Supplier is required."));
    EXPECT_EQ(form_->state().validationErrors.value(QStringLiteral("locationId")), QStringLiteral("Receiving location is required."));
    EXPECT_EQ(form_->state().validationErrors.value(QStringLiteral("purchases")), QStringLiteral("At least one product must be added."));
    fill();
    // These errors disappear as the fields are filled, without another save.
    EXPECT_FALSE(form_->state().validationErrors.contains(QStringLiteral("contactId")));
    EXPECT_FALSE(form_->state().validationErrors.contains(QStringLiteral("purchases")));
    // Ids 20 and 21 differ from the 11 used by fill(), which gives three separate lines.
    for (int i = 0; i < 2; ++i)
        form_->addLineItemWithProduct(choice(1, variation(20 + i, QStringLiteral("1"))));
    for (int i = 0; i < 3; ++i) {
        PurchaseLineInput l = form_->state().purchaseLines[i];
        l.quantity = 0;
        form_->updateLineItem(i, l);
    }
    EXPECT_FALSE(awaitTask(form_->savePurchase()));
    EXPECT_EQ(form_->state().validationErrors.value(QStringLiteral("purchases_2")), QStringLiteral("Quantity must be positive for line 3."));
    // The errors of the other lines stay under the keys they got at validation; they are not
    // renumbered when the list shrinks.
    form_->removeLineItem(1);
    EXPECT_TRUE(form_->state().validationErrors.contains(QStringLiteral("purchases_0")));
    EXPECT_FALSE(form_->state().validationErrors.contains(QStringLiteral("purchases_1")));
    EXPECT_TRUE(form_->state().validationErrors.contains(QStringLiteral("purchases_2")));
    // Neither rejected save got as far as createPurchase.
    EXPECT_TRUE(created_.isEmpty());
}

TEST_F(PurchaseFormNotifierTest, SavePayloadAndResetToABlankForm)
{
    fill();
    ASSERT_TRUE(awaitTask(form_->savePurchase()));
    ASSERT_EQ(created_.size(), 1);
    const QJsonObject json = created_[0].toJson();
    // The keys must be present with a null value. For a missing key QJsonObject::value() returns
    // an undefined value, whose isNull() is false, so leaving a key out would fail here.
    for (const char* key : {"ref_no", "additional_notes", "shipping_details", "payment", "discount_type", "tax_id"})
        EXPECT_TRUE(json.value(QLatin1String(key)).isNull()) << key;
    EXPECT_EQ(json.value(QStringLiteral("transaction_date")).toString(), QStringLiteral("2025-03-04 09:30:15"));
    EXPECT_EQ(json.value(QStringLiteral("contact_id")).toInt(), 4);
    EXPECT_EQ(json.value(QStringLiteral("purchases")).toArray().size(), 1);
    EXPECT_FALSE(created_[0].localId->isEmpty());
    // A blank form afterwards.
    EXPECT_TRUE(form_->state().purchaseLines.isEmpty());
    EXPECT_FALSE(form_->state().selectedContact);
    EXPECT_FALSE(form_->state().isLoading);

    // Payments go with the payload; each save has a new local id.
    fill();
    form_->addPayment();
    EXPECT_EQ(form_->state().payments[0].method, QStringLiteral("cash"));
    EXPECT_EQ(form_->state().payments[0].paidOn, QStringLiteral("2025-03-04 09:30:15"));
    // Compared as a JSON value, so the amount must be the string with four decimals; a numeric 0
    // would not match.
    EXPECT_EQ(form_->state().payments[0].amount, QJsonValue(QStringLiteral("0.0000")));
    ASSERT_TRUE(awaitTask(form_->savePurchase()));
    ASSERT_EQ(created_.size(), 2);
    EXPECT_EQ(created_[1].payment->size(), 1);
    // The first save blanked the form, and the second must ask for a fresh id instead of reusing
    // the earlier one.
    EXPECT_NE(created_[0].localId, created_[1].localId);
}

// The form is reset when it opens and after each save; a purchase entered
// later is dated when it is saved, unless its date was chosen.
TEST_F(PurchaseFormNotifierTest, ANewPurchaseIsDatedWhenSavedUnlessADateWasChosen)
{
    form_->initialize();
    fill();
    // The clock moves between filling and saving: 09:30:15 becomes 09:50:15, so a date fixed when
    // the form opened would be caught.
    now_ = now_.addSecs(20 * 60);
    ASSERT_TRUE(awaitTask(form_->savePurchase()));
    EXPECT_EQ(created_.last().transactionDate, QStringLiteral("2025-03-04 09:50:15"));

    fill();
    form_->setTransactionDate(QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
    // The clock stands at 10:50:15 when this is saved, yet the payload must carry the chosen 08:00
    // of 1 March.
    now_ = now_.addSecs(3600);
    ASSERT_TRUE(awaitTask(form_->savePurchase()));
    EXPECT_EQ(created_.last().transactionDate, QStringLiteral("2025-03-01 08:00:00"));
}

// What the date picker shows follows the clock until a date is chosen, also
// on the blank form a save leaves; a chosen date stays.
TEST_F(PurchaseFormNotifierTest, TheShownDateFollowsTheClockUntilOneIsChosen)
{
    form_->initialize();
    now_ = now_.addSecs(25 * 60);
    form_->followClock();
    EXPECT_EQ(form_->state().transactionDate, now_);
    fill();
    ASSERT_TRUE(awaitTask(form_->savePurchase()));
    // Now 10:35:15. The form left by the save must follow the clock again, not hold on to
    // 09:55:15.
    now_ = now_.addSecs(40 * 60);
    form_->followClock();
    EXPECT_EQ(form_->state().transactionDate, now_) << "the next purchase keeps a stale time";

    const QDateTime chosen(QDate(2025, 3, 1), QTime(8, 0));
    form_->setTransactionDate(chosen);
    now_ = now_.addSecs(60 * 60);
    // Once a date has been set, this call must leave it alone.
    form_->followClock();
    EXPECT_EQ(form_->state().transactionDate, chosen);
}

TEST_F(PurchaseFormNotifierTest, TheFormChecksTheRightsItself)
{
    // Works on the form already built, because the right is looked up when saving.
    rights_.remove(QStringLiteral("purchase.create"));
    fill();
    EXPECT_FALSE(awaitTask(form_->savePurchase()));
    EXPECT_TRUE(created_.isEmpty());
    EXPECT_TRUE(form_->state().errorMessage->contains(QStringLiteral("purchase.create")));
    EXPECT_EQ(form_->state().purchaseLines.size(), 1); // nothing entered is lost
}

TEST_F(PurchaseFormNotifierTest, AFailedSaveKeepsTheFormAndSaysWhy)
{
    failWith_ = QStringLiteral("Line 1 names a product that is not stored here.");
    fill();
    EXPECT_FALSE(awaitTask(form_->savePurchase()));
    // The form puts its own prefix before the exception's message, so the stored reason stays
    // readable to the user.
    EXPECT_EQ(form_->state().errorMessage, QStringLiteral("An error occurred during save: Line 1 names a product that is not stored here."));
    EXPECT_EQ(form_->state().purchaseLines.size(), 1);
    // The loading flag must also be cleared when the save ends in an exception.
    EXPECT_FALSE(form_->state().isLoading);
}

// Builds a purchase by parsing JSON, with one line of 2 at 10.00, so 20 before discount. The final
// total is fixed at 18.0 whatever discount is passed in; the case without a discount expects 20,
// which shows that the form calculates from the lines and does not copy the stored total.
PurchaseDetails storedPurchase(const QString& discountType, double discount)
{
    QJsonObject line{{QStringLiteral("id"), 31},          {QStringLiteral("transactionId"), 9}, {QStringLiteral("productId"), 1},
                     {QStringLiteral("variationId"), 11}, {QStringLiteral("quantity"), 2},      {QStringLiteral("purchasePrice"), QStringLiteral("10.00")},
                     {QStringLiteral("purchasePriceIncTax"), QStringLiteral("10.00")},
                     {QStringLiteral("product"), QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Coffee")},
                                                             {QStringLiteral("sku"), QStringLiteral("COF")}, {QStringLiteral("unitId"), 1},
                                                             {QStringLiteral("imageUrl"), QString()},
                                                             {QStringLiteral("unit"), QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("actualName"), QStringLiteral("Piece")}, {QStringLiteral("shortName"), QStringLiteral("pc")}}}}},
                     {QStringLiteral("variations"), QJsonObject{{QStringLiteral("id"), 11}, {QStringLiteral("name"), QStringLiteral("Large")},
                                                                {QStringLiteral("productId"), 1}, {QStringLiteral("subSku"), QStringLiteral("SKU-11")},
                                                                {QStringLiteral("productVariationId"), 1}, {QStringLiteral("defaultPurchasePrice"), QStringLiteral("10.00")},
                                                                {QStringLiteral("defaultSellPrice"), QStringLiteral("15.00")}, {QStringLiteral("sellPriceIncTax"), QStringLiteral("15.00")},
                                                                {QStringLiteral("productVariation"), QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Size")}}}}}};
    QJsonObject data{{QStringLiteral("id"), 9}, {QStringLiteral("businessId"), 1}, {QStringLiteral("locationId"), 1},
                     {QStringLiteral("type"), QStringLiteral("purchase")}, {QStringLiteral("status"), QStringLiteral("received")},
                     {QStringLiteral("paymentStatus"), QStringLiteral("due")}, {QStringLiteral("refNo"), QStringLiteral("PO-9")},
                     {QStringLiteral("transactionDate"), QStringLiteral("2025-03-01T10:00:00.000")},
                     {QStringLiteral("totalBeforeTax"), 20.0}, {QStringLiteral("taxAmount"), 0.0},
                     {QStringLiteral("discountAmount"), discount}, {QStringLiteral("finalTotal"), 18.0}, {QStringLiteral("contactId"), 4},
                     {QStringLiteral("contact"), QJsonObject{{QStringLiteral("id"), 4}, {QStringLiteral("name"), QStringLiteral("Fresh Supplies")}}},
                     {QStringLiteral("location"), QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Harbour")}}},
                     {QStringLiteral("purchaseLines"), QJsonArray{line}},
                     {QStringLiteral("shippingCharges"), QStringLiteral("0.00")}};
    // For an empty type the key is left out altogether, so the purchase loads without a discount
    // type.
    if (!discountType.isEmpty())
        data.insert(QStringLiteral("discountType"), discountType);
    return PurchaseDetails::fromJson(QJsonObject{{QStringLiteral("data"), data}});
}

TEST_F(PurchaseFormNotifierTest, EditingLoadsTheDiscountWithItsTypeSoTheSavedEditKeepsTheTotals)
{
    // With a subtotal of 20, a fixed 2 and 10 percent both leave 18. An amount loaded without its
    // type would count for nothing and give 20, so the first two cases catch a lost type.
    for (const auto& [type, amount, grand] : {std::tuple{QStringLiteral("fixed"), 2.0, 18.0}, std::tuple{QStringLiteral("percentage"), 10.0, 18.0},
                                              std::tuple{QString(), 0.0, 20.0}}) {
        SCOPED_TRACE(type.toStdString());
        stored_ = storedPurchase(type, amount);
        awaitTask(form_->loadPurchaseForEdit(9));
        const PurchaseFormState& s = form_->state();
        EXPECT_FALSE(s.isLoading);
        EXPECT_EQ(s.purchaseId, 9);
        EXPECT_EQ(s.purchaseLines.size(), 1);
        EXPECT_DOUBLE_EQ(s.grandTotal, grand);
        ASSERT_TRUE(awaitTask(form_->savePurchase()));
        // The loaded purchase id sends the save to updatePurchase with that id, and not to
        // createPurchase.
        EXPECT_EQ(updated_.last().first, 9);
        EXPECT_EQ(updated_.last().second.discountType, type.isEmpty() ? std::nullopt : std::optional<QString>(type));
        EXPECT_FALSE(form_->state().purchaseId); // a further save creates a new purchase
    }
}

TEST_F(PurchaseFormNotifierTest, AFailedLoadSaysSoAndLeavesTheFormAsItWas)
{
    fill();
    // stored_ is empty here, so the load throws. The form catches that and reports it in its
    // state; awaiting the task does not throw.
    awaitTask(form_->loadPurchaseForEdit(9));
    EXPECT_FALSE(form_->state().isLoading);
    EXPECT_TRUE(form_->state().errorMessage->startsWith(QStringLiteral("Failed to load purchase data: ")));
    EXPECT_EQ(form_->state().purchaseLines.size(), 1);
}

TEST(PurchaseFormStateTest, ValueSemantics)
{
    const QDateTime at(QDate(2025, 1, 1), QTime(8, 0));
    const PurchaseFormState fresh = PurchaseFormState::fresh(at);
    EXPECT_EQ(fresh.status, QStringLiteral("received"));
    EXPECT_TRUE(fresh.refNo.isEmpty() && fresh.purchaseLines.isEmpty() && fresh.validationErrors.isEmpty());
    // The date takes part in equality: one second is enough to make two fresh states differ.
    EXPECT_NE(fresh, PurchaseFormState::fresh(at.addSecs(1)));
    // The change is made by a function working on the copy, so an optional can also be emptied
    // again, and fields it does not touch carry over, as the next two checks show.
    const PurchaseFormState taxed = fresh.copyWith([](PurchaseFormState& s) { s.taxId = 2; });
    EXPECT_EQ(taxed.copyWith([](PurchaseFormState& s) { s.notes = QStringLiteral("x"); }).taxId, 2);
    EXPECT_FALSE(taxed.copyWith([](PurchaseFormState& s) { s.taxId.reset(); }).taxId);
    // Two states built separately with equal content must have equal hashes, as Qt's hash
    // containers require.
    EXPECT_EQ(qHash(taxed), qHash(fresh.copyWith([](PurchaseFormState& s) { s.taxId = 2; })));
}

} // namespace
