// The return screen through its widgets: what each line lets one return, the
// totals with discounts and the order-tax share, the order of the checks, and
// the submission against the sandbox (every line sent, one at a time).

#include "core/theme/app_theme.h"

#include "core/l10n/interface_locale.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/sell_return/models/sell_return_form.h"
#include "features/sell_return/views/create_sell_return_screen_desktop.h"
#include "features/sell_return/views/sell_return_list_screen_desktop.h"
#include "sandbox_server/fault_switches.h"
#include "sell_return_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

SellLine lineOf(qint64 id, double sold, double returned, double price, const QString& name = QStringLiteral("Beans"))
{
    SellLine l;
    l.id = id;
    l.productId = id * 10;
    l.variationId = id * 100;
    l.productName = name;
    l.quantity = sold;
    l.quantityReturned = returned;
    l.unitPriceIncTax = price;
    return l;
}

// A line paid `paid` a unit with `tax` of it tax; `kept` here, a sale made
// offline keeps only the price without tax, before any discount.
SellLine taxedLine(qint64 id, double paid, double tax, bool keptHere = false)
{
    // Three are sold and none returned, so up to three can go back in the tax cases.
    SellLine l = lineOf(id, 3, 0, paid);
    l.itemTax = tax;
    if (keptHere) {
        // With the inclusive price gone, the 42.80 line carries only 40.00 and its 2.80 tax. The
        // expected 42.80 a unit can then come only from adding the two again.
        l.unitPriceIncTax.reset();
        l.unitPrice = paid - tax;
    }
    return l;
}

// The numbers after the lines are the order tax, the total before tax and the order discount, in
// that order. Left at their defaults they describe a sale without order tax, for which the tests
// expect no tax row even though the total before tax is 0.
SellDetailsModel saleWith(QList<SellLine> lines, double tax = 0, double before = 0, double orderDiscount = 0,
                          const QString& discountType = QStringLiteral("fixed"))
{
    SellDetailsModel s;
    s.id = 1;
    s.invoiceNo = "0001";
    s.contactId = 2;
    s.locationId = 1;
    s.transactionDate = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    s.taxAmount = tax;
    s.totalBeforeTax = before;
    s.discountAmount = orderDiscount;
    s.discountType = discountType;
    s.sellLines = std::move(lines);
    return s;
}

// Tests call open() first: it builds the screen and also picks up the money format that money()
// needs for the expected texts.
class CreateSellReturnScreenTest : public SellReturnSandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        // This override hides the one in the base class, so the base is called explicitly. It
        // installs the sync registry that knows returns, which the queue replay in the list test
        // depends on.
        SellReturnSandboxTest::configure(container);
        // No business profile: amounts in the plain format.
        container.overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
    }

    // The discount box does not exist until the screen has loaded, so a test may touch the boxes
    // only after this wait. The format is read after it too, so that expected amounts are written
    // as the screen writes them. A wait that times out is recorded as a failure but does not stop
    // the test.
    std::unique_ptr<CreateSellReturnScreenDesktop> open(SellDetailsModel sale)
    {
        auto screen = std::make_unique<CreateSellReturnScreenDesktop>(container(), std::move(sale));
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->discountBox() != nullptr; })) << "the business profile loads";
        money_ = currentMoneyFormat(container());
        return screen;
    }
    // Sends real key presses, so the box's own filter and clamping run, which setText() is used
    // elsewhere to avoid. Selecting everything first makes the keys replace the old text. An empty
    // text sends no keys and therefore leaves the box as it was.
    static void type(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QString money(double v) const { return money_.format(v); }

    // Holds only default settings until open() has run.
    MoneyFormat money_;
};

TEST_F(CreateSellReturnScreenTest, EachLineOffersWhatWasSoldLessWhatWasReturned)
{
    // What is left to return is 5 - 2 = 3, then 2.5, then 1 - 1 = 0, which covers a partly
    // returned, an untouched and a finished line.
    auto screen = open(saleWith({lineOf(1, 5, 2, 10), lineOf(2, 2.5, 0, 4), lineOf(3, 1, 1, 7)}));
    QLineEdit* first = screen->quantityBox(1);
    type(first, "7");
    EXPECT_EQ(first->text(), "3") << "clamped to 5 sold less 2 returned";
    EXPECT_FALSE(screen->plusButton(1)->isEnabled());
    // Stepping down from the limit and up again shows that the buttons move by one and that 3
    // itself can be reached.
    QTest::mouseClick(screen->minusButton(1), Qt::LeftButton);
    EXPECT_EQ(first->text(), "2");
    QTest::mouseClick(screen->plusButton(1), Qt::LeftButton);
    EXPECT_EQ(first->text(), "3");
    // Rounding would have given 1.2346, so 1.2345 proves that the fifth decimal is cut off. The
    // letter is refused altogether.
    type(first, "1.23456x");
    EXPECT_EQ(first->text(), "1.2345") << "at most four decimals, the rest dropped";
    QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
    EXPECT_EQ(first->text(), "0");
    EXPECT_FALSE(screen->minusButton(1)->isEnabled());
    EXPECT_FALSE(screen->clearButton()->isEnabled());

    // The fully returned line has no box, and "Return all" leaves it alone.
    EXPECT_EQ(screen->quantityBox(3), nullptr);
    // Stops the test here if the label is missing, since the next line reads through the pointer.
    ASSERT_NE(screen->findChild<QLabel*>("fullyReturned"), nullptr);
    EXPECT_EQ(screen->findChild<QLabel*>("fullyReturned")->text(), "Fully returned");
    QTest::mouseClick(screen->returnAllButton(), Qt::LeftButton);
    EXPECT_EQ(first->text(), "3");
    // A fractional quantity filled in by a button is written with two decimals, a whole one
    // without any.
    EXPECT_EQ(screen->quantityBox(2)->text(), "2.50");
    // 30 for the first line and 10 for the second make 40; the fully returned line adds nothing.
    EXPECT_EQ(screen->subtotalText(), money(3 * 10 + 2.5 * 4));
    QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
    // Everything is cleared beforehand, so the 2.50 can only come from this line's own button and
    // not from "Return all".
    QTest::mouseClick(screen->maxButton(2), Qt::LeftButton);
    EXPECT_EQ(screen->quantityBox(2)->text(), "2.50");
}

TEST_F(CreateSellReturnScreenTest, TotalsFollowTheDiscountAndTheOrderTaxShare)
{
    // The texts are typed into the boxes as a user would; the numbers are the amounts expected on
    // screen. An expected discount or tax of 0 means that its row is hidden.
    struct Case {
        const char* name;
        SellDetailsModel sale;
        QString first, second, discount, type;
        double subtotal, discount_, tax, total;
    };
    const QList<SellLine> lines{lineOf(1, 5, 0, 10), lineOf(2, 5, 0, 5)};
    // The first three cases return 1 x 10 + 2 x 5 = 20. A fixed 5 leaves 15, ten percent takes 2
    // and leaves 18, and a fixed 50 is cut to the subtotal, so the total stops at 0. In the order
    // tax cases 4 x 10 = 40 gains 12.5 percent, which is 5, on top. Line tax is already inside the
    // price and is only reported: with ten percent off, 42.80 becomes 38.52 and its tax shrinks
    // from 2.80 to 2.52.
    const Case cases[] = {
        {"fixed", saleWith(lines), "1", "2", "5", "fixed", 20, 5, 0, 15},
        {"percentage", saleWith(lines), "1", "2", "10", "percentage", 20, 2, 0, 18},
        {"capped", saleWith(lines), "1", "2", "50", "fixed", 20, 20, 0, 0},
        {"order tax, fixed order discount", saleWith(lines, 10, 100, 20), "4", "0", "", "fixed", 40, 0, 5, 45},
        {"order tax, percentage order discount", saleWith(lines, 10, 100, 20, "percentage"), "4", "0", "", "fixed", 40, 0, 5, 45},
        // A return gives back what the line cost, its tax included, and says how much of it is tax.
        {"line tax", saleWith({taxedLine(1, 42.80, 2.80), taxedLine(2, 10.70, 0.70)}), "1", "0", "", "fixed", 42.80, 0, 2.80, 42.80},
        {"line tax kept here", saleWith({taxedLine(1, 42.80, 2.80, true), taxedLine(2, 10.70, 0.70, true)}), "1", "2", "", "fixed",
         64.20, 0, 4.20, 64.20},
        {"line tax, return discount", saleWith({taxedLine(1, 42.80, 2.80), taxedLine(2, 10.70, 0.70)}), "1", "0", "10", "percentage",
         42.80, 4.28, 2.52, 38.52},
    };
    for (const Case& c : cases) {
        auto screen = open(c.sale);
        type(screen->quantityBox(1), c.first);
        type(screen->quantityBox(2), c.second);
        // The entry is found by its stored value, so neither its position nor its translated label
        // matters.
        screen->discountTypeBox()->setCurrentIndex(screen->discountTypeBox()->findData(c.type));
        type(screen->discountBox(), c.discount);
        EXPECT_EQ(screen->subtotalText(), money(c.subtotal)) << c.name;
        EXPECT_EQ(screen->discountRowShown(), c.discount_ > 0) << c.name;
        if (c.discount_ > 0) {
            EXPECT_EQ(screen->discountText(), "- " + money(c.discount_)) << c.name;
        }
        EXPECT_EQ(screen->taxRowShown(), c.tax > 0) << c.name;
        if (c.tax > 0) {
            EXPECT_EQ(screen->taxText(), money(c.tax)) << c.name;
        }
        EXPECT_EQ(screen->totalText(), money(c.total)) << c.name;
    }
    // The share is the order tax over the total after the order discount: 10 / (100 - 20) = 0.125.
    // Twenty percent of 100 is also 20, so both kinds of discount must give the same share.
    EXPECT_DOUBLE_EQ(sell_return_form::orderTaxShare(saleWith(lines, 10, 100, 20)), 0.125);
    EXPECT_DOUBLE_EQ(sell_return_form::orderTaxShare(saleWith(lines, 10, 100, 20, "percentage")), 0.125);
}

TEST_F(CreateSellReturnScreenTest, TheFirstFailingCheckIsShownAndNothingIsSent)
{
    struct Case {
        const char* name;
        QString first, second, discount;
        QString message;
    };
    const Case cases[] = {
        {"negative", "-1", "9", "", "Return quantity cannot be negative for product ID: 10"},
        {"beyond sold", "4", "-1", "", "Cannot return more than sold for product ID: Beans (Available: 3.0)"},
        {"nothing", "0", "0", "-5", "Please specify a return quantity for at least one product."},
        {"negative discount", "1", "0", "-5", "Discount amount cannot be negative."},
    };
    for (const Case& c : cases) {
        auto screen = open(saleWith({lineOf(1, 5, 2, 10), lineOf(2, 1, 0, 3, "Cups")}));
        // Typed text is filtered; these reach the checks as a stored text would.
        screen->quantityBox(1)->setText(c.first);
        screen->quantityBox(2)->setText(c.second);
        screen->discountBox()->setText(c.discount);
        QTest::mouseClick(screen->confirmButton(), Qt::LeftButton);
        EXPECT_EQ(screen->errorMessage(), c.message) << c.name;
        // The counter shows that the check stopped the return before any request was started.
        EXPECT_EQ(screen->submissions(), 0) << c.name;
        auto* close = screen->findChild<QToolButton*>("closeErrorBar");
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(screen->errorMessage().isEmpty());
    }
}

TEST_F(CreateSellReturnScreenTest, ASubmissionSendsEveryLineOnceAndClosesTheDialog)
{
    // The delayed answer keeps the first submission running while the test tries to confirm again.
    // Without it the dialog might already be closed, and the repeated attempts would prove
    // nothing.
    server().addFault(sandbox::FaultRule::delay(300, "/sell-return", 1));
    auto screen = open(sale());
    type(screen->quantityBox(1), "1");
    QTest::keyClick(screen->quantityBox(1), Qt::Key_Return);
    EXPECT_TRUE(screen->isLoading());
    // Return in a box, Ctrl+Return on the dialog and the button are all ways to confirm, and each
    // must be ignored while loading.
    QTest::keyClick(screen->quantityBox(1), Qt::Key_Return);
    QTest::keyClick(screen.get(), Qt::Key_Return, Qt::ControlModifier);
    QTest::mouseClick(screen->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->result() == QDialog::Accepted; }));
    EXPECT_EQ(screen->submissions(), 1);
    EXPECT_EQ(serverReturns(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromStdString(lastRecord("/sell-return")->body)).object();
    const QJsonArray products = sent.value("products").toArray();
    ASSERT_EQ(products.size(), 2) << "the line left at 0 is sent too";
    EXPECT_EQ(products[1].toObject().value("quantity").toDouble(), 0.0);
    // An empty discount box is sent as an explicit null. A missing key would read as undefined,
    // which does not equal the null compared here, so this also proves that the key is present.
    EXPECT_EQ(sent.value("discountAmount"), QJsonValue());
    EXPECT_EQ(sent.value("discountType").toString(), "fixed");
}

TEST_F(CreateSellReturnScreenTest, ARefusedReturnKeepsTheDialogOpenWithTheReason)
{
    auto screen = open(sale());
    type(screen->quantityBox(1), "1");
    // Meanwhile the server has taken both packs back.
    SellDetailsModel sold = sale();
    // The screen was opened before this return, so its copy of the sale still offers the packs.
    // Its own checks pass, and the refusal has to come from the server.
    awaitTask(repository().createSellReturn(request(2, 0), sold));
    QTest::mouseClick(screen->confirmButton(), Qt::LeftButton);
    // Both conditions are needed: the message must have arrived and the dialog must be usable
    // again.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && !screen->errorMessage().isEmpty(); }));
    EXPECT_TRUE(screen->errorMessage().startsWith("Failed to create return: ")) << screen->errorMessage().toStdString();
    EXPECT_TRUE(screen->isVisible());
    // The typed quantity survives the failure, so the user can correct it or try again without
    // starting over.
    EXPECT_EQ(screen->quantityBox(1)->text(), "1");
}

TEST_F(CreateSellReturnScreenTest, TheReturnsListShowsAReturnOnlineAndOffline)
{
    const SellDetailsModel sold = sale();
    awaitTask(repository().createSellReturn(request(1, 0), sold));
    setConnected(false);
    awaitTask(repository().createSellReturn(request(1, 0), sold));
    setConnected(true);
    // Only the second return was made without a connection, so exactly one operation waits in the
    // queue; the first went out directly. The connection has to be back before the replay.
    EXPECT_EQ(replayQueue("SellReturn"), 1);
    for (const bool online : {true, false}) {
        setConnected(online);
        SellReturnListScreenDesktop screen(container());
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return screen.table()->rows().size() == 2; })) << online;
        for (const SellReturnListItem& row : screen.table()->rows()) {
            EXPECT_GT(row.id, 0) << "both returns carry their server id";
            EXPECT_EQ(row.returnParentId, std::optional<qint64>(1));
            if (online) { // offline it is known only when the sale itself is stored here
                EXPECT_EQ(row.returnParentInvoiceNo, std::optional<QString>("0001"));
            }
        }
    }
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots-returns ./test_feature_sell_return --gtest_filter=*Screenshots*
TEST_F(CreateSellReturnScreenTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The lines show each state a row can have: untouched, partly returned and fully returned.
    SellDetailsModel sample = saleWith({lineOf(1, 2, 0, 16.05, "Espresso Beans 1kg"), lineOf(2, 3, 1, 1.61, "Paper Cups"),
                                        lineOf(3, 1, 1, 14.28, "Oat Milk 1l")},
                                       2.43, 34.5);
    Contact contact;
    contact.id = 2;
    contact.name = QStringLiteral("Jamie Rivera");
    sample.contact = contact;
    // Two themes and two languages give four pictures, such as create_sell_return_dark_ar.png.
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            // Set before the screen is built, so that its texts and number formats are created for
            // this language. The layout direction is set separately, because Arabic runs from
            // right to left.
            QLocale::setDefault(locale);
            auto screen = std::make_unique<CreateSellReturnScreenDesktop>(container(), sample);
            screen->setLayoutDirection(locale.textDirection());
            screen->show();
            waitUntil([&] { return screen->discountBox() != nullptr; });
            type(screen->quantityBox(1), "1");
            screen->discountTypeBox()->setCurrentIndex(1);
            type(screen->discountBox(), "10");
            // The condition never holds, so this simply keeps the event loop running for a moment
            // and lets the last changes be painted before the picture is taken.
            waitUntil([] { return false; }, 200);
            screen->grab().save(QStringLiteral("%1/create_sell_return_%2_%3.png").arg(out, dark ? "dark" : "light", lang));
        }
    }
    // Theme and default locale belong to the whole process, so later tests would otherwise run
    // dark and in Arabic.
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace
