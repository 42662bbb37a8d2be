// The variation dialog's frame: the count in its header, the height of its
// body, and the body following the business profile (loading, failed, or the
// list with the profile's overselling setting); Cancel answers nothing.
#include "core/providers/provider_container.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/pos/views/widgets/variation_choice_list.h"
#include "test_support/wait.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test sets the profile's state through this notifier, opens a dialog over a made-up product
// and reads back what the dialog shows. The fixture puts the notifier into the container handed to
// the dialog, so a state set before or after opening reaches the body the same way, and choices
// land in the fixture's list of picked ids.
class TestBusiness : public BusinessDetailsNotifier
{
public:
    void toLoading() { setState(AsyncValue<std::optional<BusinessDetails>>::loading()); }
};

// Ids run from 1 in list order, so the first entry's pick is id 1. Every variation gets the same
// stock: productWith(2, 4) gives ids 1 and 2 with 4 each.
Product productWith(int variations, double stock)
{
    Product p;
    p.name = QStringLiteral("T-shirt");
    p.type = QStringLiteral("variable");
    p.enableStock = true;
    ProductVariation group;
    for (int i = 1; i <= variations; ++i) {
        VariationDetail v;
        v.id = i;
        v.name = QStringLiteral("Size %1").arg(i);
        v.sellPriceIncTax = QStringLiteral("10");
        VariationLocationDetail d;
        // Must be the location that open() passes to the dialog, or this stock would belong to
        // another place.
        d.locationId = 1;
        d.variationId = i;
        d.qtyAvailable = stock;
        v.variationLocationDetails = {d};
        group.variations.append(v);
    }
    p.productVariations = {group};
    return p;
}

BusinessDetails overselling(bool on)
{
    BusinessDetails d;
    // The flag is the text "1" or "0", not a JSON boolean.
    d.posSettings = QJsonObject{{QStringLiteral("allow_overselling"), on ? QStringLiteral("1") : QStringLiteral("0")}};
    return d;
}

class VariationDialogTest : public ::testing::Test
{
protected:
    VariationDialogTest()
    {
        auto notifier = std::make_unique<TestBusiness>();
        // Taken before the move below, which leaves the unique_ptr empty; the container owns the
        // notifier from then on.
        business_ = notifier.get();
        container_.overrideWith(businessDetailsProvider, std::unique_ptr<BusinessDetailsNotifier>(std::move(notifier)));
    }
    std::unique_ptr<VariationSelectionDialogDesktop> open(const Product& product, CartState cart = {})
    {
        VariationSelectionDialogDesktop::Inputs in;
        in.product = product;
        in.locationId = 1;
        // Captures a copy, because the parameter is gone once open() returns while the dialog
        // still holds the callback.
        in.cart = [cart] { return cart; };
        in.onSelected = [this](const VariationDetail& v) { picked_.append(v.id); };
        in.container = &container_;
        auto dialog = std::make_unique<VariationSelectionDialogDesktop>(in);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Found by object name, so a rename in the dialog has to be made here too.
    static QString pill(const QDialog& d) { return d.findChild<QLabel*>(QStringLiteral("variationOptionsPill"))->text(); }
    static int bodyHeight(const QDialog& d) { return d.findChild<QWidget*>(QStringLiteral("variationBody"))->minimumHeight(); }

    ProviderContainer container_;
    TestBusiness* business_ = nullptr;
    QList<int> picked_;
};

TEST_F(VariationDialogTest, TheHeaderCountsTheOptionsAndManyOptionsGetATallerBody)
{
    business_->setData(overselling(false));
    // One option checks the singular wording; 7 and 8 sit on either side of the step to the taller
    // body.
    struct Case {
        int variations;
        const char* pill;
        bool tall;
    } cases[] = {{1, "1 option available", false}, {3, "3 options available", false}, {7, "7 options available", false},
                 {8, "8 options available", true}};
    for (const Case& c : cases) {
        auto dialog = open(productWith(c.variations, 10));
        EXPECT_EQ(pill(*dialog), QString::fromLatin1(c.pill));
        EXPECT_EQ(bodyHeight(*dialog) >= 320, c.tall) << c.variations;
        // The upper limit holds for the short lists as well as the tall one.
        EXPECT_LE(dialog->findChild<QWidget*>(QStringLiteral("variationBody"))->height(), 420);
        EXPECT_EQ(dialog->entries().size(), c.variations);
    }
}

TEST_F(VariationDialogTest, TheBodyFollowsTheBusinessProfile)
{
    business_->toLoading();
    auto dialog = open(productWith(2, 4));
    EXPECT_EQ(dialog->bodyState(), 0); // a ring: nothing can be picked

    business_->setError(QStringLiteral("timed out"));
    ASSERT_TRUE(waitUntil([&] { return dialog->bodyState() == 2; }));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Error loading business data: timed out"));

    // Overselling off: a variation whose 4 in stock are all in the cart cannot be picked.
    Product product = productWith(2, 4);
    CartState cart;
    cart.items = {CartItem(product, product.productVariations[0].variations[0], 4, 10)};
    // The new dialog opens while the profile is still in error, and only then is the old one
    // destroyed; the data set next must bring the new one to its list.
    dialog = open(product, cart);
    business_->setData(overselling(false));
    ASSERT_TRUE(waitUntil([&] { return dialog->bodyState() == 1; }));
    ASSERT_EQ(dialog->entries().size(), 2);
    EXPECT_FALSE(dialog->entries()[0]->choice().selectable);
    EXPECT_FALSE(dialog->entries()[0]->stockText().isEmpty());
    QTest::mouseClick(dialog->entries()[0], Qt::LeftButton);
    EXPECT_TRUE(picked_.isEmpty());

    // Overselling on: every variation may be picked and no stock is shown.
    business_->setData(overselling(true));
    // The body state is already 1 here, so waiting on it would not tell the new list from the old;
    // the size check also keeps the index in range.
    ASSERT_TRUE(waitUntil([&] { return dialog->entries().size() == 2 && dialog->entries()[0]->choice().selectable; }));
    for (VariationChoiceEntry* e : dialog->entries())
        EXPECT_TRUE(e->stockText().isEmpty());
    QTest::mouseClick(dialog->entries()[0], Qt::LeftButton);
    // Exactly one id: the refused click added nothing and this one was reported once, though the
    // cart still holds all 4.
    EXPECT_EQ(picked_, QList<int>{1});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(VariationDialogTest, CancelClosesWithoutAChoiceEvenWhileLoading)
{
    business_->toLoading();
    auto dialog = open(productWith(3, 10));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // A QDialog's result starts as Rejected, so it is the hidden window that shows the click
    // closed it.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(picked_.isEmpty());
}

} // namespace
