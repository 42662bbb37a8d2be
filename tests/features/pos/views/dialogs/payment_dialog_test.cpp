/*
 * Drives the payment dialog through its widgets with typed amounts, buttons, Enter and Escape, and
 * reads back its lines, its errors and the payments it returns. The fixture owns one dialog at a
 * time: open() builds and shows it, and the small finders look its widgets up by object name on
 * each call, since lines come and go. The last test needs no dialog and checks the helpers for an
 * edited sale, which work out the rest due and put earlier payments in front of new ones.
 */
#include "features/pos/views/dialogs/payment_dialog_desktop.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/sell/models/sell_details_model.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// "card" stands before "cash", so a default of cash cannot come from simply taking the first key.
const PaymentMethodMap kCashAndCard{{QStringLiteral("card"), QStringLiteral("Card")},
                                    {QStringLiteral("cash"), QStringLiteral("Cash")}};

class PaymentDialogTest : public ::testing::Test
{
protected:
    // Replaces and so destroys the dialog of an earlier call; widgets found in that one must not
    // be used afterwards. Symbol, precision and locale are fixed, so the expected texts do not
    // depend on the machine.
    PaymentDialogDesktop& open(double total, const PaymentMethodMap& methods = kCashAndCard, double originallyPaid = 0)
    {
        MoneyFormat money;
        money.symbol = QStringLiteral("$");
        money.precision = 2;
        money.locale = QLocale(QLocale::English);
        dialog_ = std::make_unique<PaymentDialogDesktop>(total, originallyPaid, money);
        dialog_->setMethods(methods);
        dialog_->show();
        // The tests ask for visible widgets and send keys, so the window has to be on screen
        // first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        return *dialog_;
    }
    QList<QLineEdit*> boxes() const { return dialog_->findChildren<QLineEdit*>(QStringLiteral("amountBox")); }
    QList<QComboBox*> methods() const { return dialog_->findChildren<QComboBox*>(QStringLiteral("methodBox")); }
    QPushButton* button(const char* name) const { return dialog_->findChild<QPushButton*>(QLatin1String(name)); }
    QString due() const { return dialog_->findChild<QLabel*>(QStringLiteral("dueLabel"))->text(); }
    // Lines keep their error label even when there is nothing to say, so only the visible ones
    // count.
    QStringList visibleErrors() const
    {
        QStringList out;
        for (QLabel* l : dialog_->findChildren<QLabel*>(QStringLiteral("lineError")))
            if (l->isVisible())
                out << l->text();
        return out;
    }
    // Replaces the content with key presses as a cashier would; setText would not emit textEdited.
    // With an empty text only the clearing remains, which leaves the box empty.
    void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    // Outlives the closing of the dialog, so result() and payments() can still be read after it.
    std::unique_ptr<PaymentDialogDesktop> dialog_;
};

TEST_F(PaymentDialogTest, SplitPaymentOverTheTotalShowsChangeAndReturnsBothLines)
{
    open(100);
    type(boxes()[0], QStringLiteral("60"));
    QTest::mouseClick(button("addPaymentLineButton"), Qt::LeftButton);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0]->text(), QStringLiteral("60.00"));
    // The new line is filled with what is left to pay: 100 less 60.
    EXPECT_EQ(boxes()[1]->text(), QStringLiteral("40.00"));
    type(boxes()[1], QStringLiteral("50"));
    // 60 and 50 make 110 against a total of 100, so 10 is given back.
    EXPECT_EQ(due(), QStringLiteral("Change Due: $ 10.00"));

    QTest::mouseClick(button("confirmPaymentButton"), Qt::LeftButton);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    const QList<QJsonObject> lines = dialog_->payments();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value("amount").toDouble(), 60);
    EXPECT_EQ(lines[0].value("method").toString(), "cash");
    // The change is not taken off: the line returns the 50 that was typed, not 40.
    EXPECT_EQ(lines[1].value("amount").toDouble(), 50);
    // The added line took "card" because the first one already uses "cash".
    EXPECT_EQ(lines[1].value("method").toString(), "card");
    EXPECT_EQ(lines[0].value("paid_on").toString().size(), 19); // yyyy-MM-dd HH:mm:ss
}

TEST_F(PaymentDialogTest, RefusesAnAmountShortByMoreThanTheToleranceAndStaysOpen)
{
    struct Case {
        const char* typed;
        bool accepted;
        QString error;
    };
    // One cent short is refused with both amounts in the message, and an empty box has a message
    // of its own. An amount over the total is accepted, also when typed with a comma.
    const Case cases[] = {
        {"99.99", false, QStringLiteral("Paid amount (99.99) is less than required (100.00)!")},
        {"", false, QStringLiteral("Amount must be positive")},
        {"100", true, {}},
        {"100,5", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new dialog for each case, so no error or closed state carries over.
        open(100);
        type(boxes()[0], QString::fromLatin1(c.typed));
        QTest::keyClick(boxes()[0], Qt::Key_Return); // Enter confirms
        EXPECT_EQ(dialog_->isVisible(), !c.accepted);
        EXPECT_EQ(visibleErrors(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
    }
}

TEST_F(PaymentDialogTest, DefaultMethodAndTheMethodsOfAddedLines)
{
    open(20);
    EXPECT_EQ(dialog_->lines()[0].selectedMethod, "cash"); // cash is preferred over the first key
    QTest::mouseClick(button("addPaymentLineButton"), Qt::LeftButton);
    QTest::mouseClick(button("addPaymentLineButton"), Qt::LeftButton);
    // Two lines were added to the first, one more than there are methods to go round.
    ASSERT_EQ(dialog_->lines().size(), 3);
    EXPECT_EQ(dialog_->lines()[1].selectedMethod, "card");
    EXPECT_EQ(dialog_->lines()[2].selectedMethod, "card"); // every key in use: the first again
    EXPECT_EQ(boxes()[2]->text(), QString()); // the total was already covered

    // Without a cash entry the first key is the default.
    open(20, {{QStringLiteral("bank"), QStringLiteral("Bank")}, {QStringLiteral("card"), QStringLiteral("Card")}});
    EXPECT_EQ(dialog_->lines()[0].selectedMethod, "bank");
    EXPECT_EQ(methods()[0]->currentText(), "Bank");

    // With no methods at all the default is still cash, so a line has a method.
    EXPECT_EQ(PaymentDialogDesktop::defaultMethod({}), "cash");
}

TEST_F(PaymentDialogTest, RemovingLinesAndTheSingleLineHasNoDeleteButton)
{
    open(20);
    // The button exists on a single line but is hidden, so the last line cannot be removed by a
    // click.
    EXPECT_FALSE(dialog_->findChild<QToolButton*>(QStringLiteral("removeLineButton"))->isVisible());
    type(boxes()[0], QStringLiteral("5"));
    QTest::mouseClick(button("addPaymentLineButton"), Qt::LeftButton);
    // 20 less the 5 typed in the first line.
    EXPECT_EQ(boxes()[1]->text(), QStringLiteral("15.00"));
    auto removes = dialog_->findChildren<QToolButton*>(QStringLiteral("removeLineButton"));
    ASSERT_EQ(removes.size(), 2);
    QTest::mouseClick(removes[1], Qt::LeftButton);
    ASSERT_EQ(dialog_->lines().size(), 1);
    // Removing the second line does not hand its 15 back to the first, which keeps the 5 typed
    // into it.
    EXPECT_EQ(dialog_->lines()[0].amount, 5);
}

TEST_F(PaymentDialogTest, EscapeCancelsWithoutResultAndZeroTotalConfirmsEmpty)
{
    open(100);
    QTest::keyClick(boxes()[0], Qt::Key_Escape);
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    // A cancelled dialog returns no payments, even though its line was on screen.
    EXPECT_TRUE(dialog_->payments().isEmpty());

    open(0);
    // Nothing to pay leaves the box empty, not "0.00". Confirming is accepted here, while an empty
    // box is refused when the total is 100.
    EXPECT_EQ(boxes()[0]->text(), QString());
    QTest::mouseClick(button("confirmPaymentButton"), Qt::LeftButton);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog_->payments().isEmpty());
}

TEST_F(PaymentDialogTest, MethodsThatFailToLoadLeaveCashAndAnError)
{
    // Built by hand, since open() would set the methods and this test needs the loading to have
    // failed.
    dialog_ = std::make_unique<PaymentDialogDesktop>(10, 0, MoneyFormat());
    dialog_->setMethodsFailed(QStringLiteral("offline"));
    dialog_->show();
    EXPECT_EQ(visibleErrors(), QStringList{QStringLiteral("Failed to load payment methods")});
    // The error does not block the sale: confirming without typing anything still gives one cash
    // payment.
    QTest::mouseClick(button("confirmPaymentButton"), Qt::LeftButton);
    ASSERT_EQ(dialog_->payments().size(), 1);
    EXPECT_EQ(dialog_->payments()[0].value("method").toString(), "cash");
}

// An edited sale only asks for what is still due, and keeps the payments it
// already has in front of the new ones.
TEST(EditedSalePayment, AsksOnlyForWhatIsStillDueAndKeepsEarlierPayments)
{
    // 100 less 30 leaves 70. With 130 already paid the result stops at 0 and does not become -30.
    EXPECT_EQ(pos_dialogs::amountStillDue(100, 30), 70);
    EXPECT_EQ(pos_dialogs::amountStillDue(100, 130), 0);
    EXPECT_EQ(pos_dialogs::amountStillDue(100, 0), 100);

    SellDetailsModel sale;
    PaymentLine earlier(QStringLiteral("card"), QStringLiteral("2026-01-02 10:00:00"));
    earlier.amount = 30.0;
    earlier.id = 7;
    sale.paymentLines = {earlier};
    QJsonObject added{{"amount", 70.0}, {"method", "cash"}, {"paid_on", "2026-01-03 09:00:00"}};
    // The earlier line is turned into the same JSON form as a new one, with its own date kept, so
    // the two can be sent as one list.
    const QList<QJsonObject> all = pos_dialogs::withEarlierPayments(sale, {added});
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].value("amount").toDouble(), 30);
    EXPECT_EQ(all[0].value("method").toString(), "card");
    EXPECT_EQ(all[0].value("paid_on").toString(), "2026-01-02 10:00:00");
    EXPECT_EQ(all[1], added);
    // Without a sale being edited the new payments come back unchanged.
    EXPECT_EQ(pos_dialogs::withEarlierPayments(std::nullopt, {added}), QList<QJsonObject>{added});
}

} // namespace
