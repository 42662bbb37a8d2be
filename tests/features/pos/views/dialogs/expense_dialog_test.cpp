// The expense dialog of the selling screen, opened from the header's menu:
// what it posts, what it refuses before sending, the server's refusal, and
// the expense kept and queued while offline.
#include "features/pos/views/pos_screen_fixture.h"

#include "features/expenses/database/expenses_table.h"
#include "features/pos/views/dialogs/add_expense_dialog.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/pos_screen_header_desktop.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/wait.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the dialog on a full selling screen, then checks three places an expense can end up: the
// request the server recorded, the local expenses table and the queue of operations.
class ExpenseDialogTest : public PosScreenTest
{
protected:
    // The hooks are filled before a test body opens its screen, so the dialog is reached through
    // the screen and not built by hand.
    void SetUp() override
    {
        PosScreenTest::SetUp();
        addPosDialogs(container().read(posScreenHooksProvider), container());
    }
    // Returns once the dialog is visible and both boxes have entries, because the tests pick a
    // category and read the payment method straight away. When the wait runs out, the EXPECT marks
    // the test failed and the result may be null, so callers assert on it before use.
    AddExpenseDialog* openExpense(PosScreenDesktop& screen)
    {
        // As the header's "Add Expense" does (its entry needs the right to add expenses).
        screen.showAddExpenseDialog(1);
        // Looked up again on each poll, since the dialog may not exist yet at the first one.
        AddExpenseDialog* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            dialog = screen.window()->findChild<AddExpenseDialog*>();
            return dialog && dialog->isVisible() && dialog->methodBox()->count() > 0
                   && dialog->categoryBox()->count() > 0;
        }));
        return dialog;
    }
    // With no request recorded this gives an empty object, so a check on a value fails by
    // comparison: final_total would read as 0.
    QJsonObject lastExpenseBody()
    {
        const auto record = lastRecord("/expense");
        return record ? QJsonDocument::fromJson(QByteArray::fromStdString(record->body)).object() : QJsonObject();
    }
    // Takes a QPointer because the dialog may be destroyed as it closes. The pointer then turns
    // null, which counts as closed just as a hidden dialog does.
    bool closed(QPointer<AddExpenseDialog> dialog)
    {
        return waitUntil([&] { return !dialog || !dialog->isVisible(); }, 10000);
    }
};

TEST_F(ExpenseDialogTest, ASavedExpenseReachesTheServerWithTheFormsValues)
{
    PosScreenDesktop& screen = openScreen();
    AddExpenseDialog* dialog = openExpense(screen);
    ASSERT_TRUE(dialog);
    // Month, day, minute and second have one digit here, so the posted text also proves the zero
    // padding: 2025-03-03 14:05:09.
    dialog->setTransactionDate(QDateTime(QDate(2025, 3, 3), QTime(14, 5, 9)));
    QTest::keyClicks(dialog->amountBox(), QStringLiteral("12,5"));
    EXPECT_EQ(dialog->amountBox()->text(), QStringLiteral("12,5")); // the comma stays in the box
    QComboBox* category = dialog->categoryBox();
    // The leading dashes belong to the text of a sub-category's entry and must be given, as
    // findText matches the whole text by default. It gives -1 when nothing matches, hence the
    // check before the index is used.
    const int electricity = category->findText(QStringLiteral("-- Electricity"));
    ASSERT_GE(electricity, 0);
    category->setCurrentIndex(electricity);
    // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user, so
    // the test sends it itself.
    Q_EMIT category->activated(electricity);
    // The spaces around the reference are dropped before sending; the body is expected to hold
    // "Bill #123".
    QTest::keyClicks(dialog->refNoBox(), QStringLiteral("  Bill #123 "));
    QTest::keyClicks(dialog->notesBox(), QStringLiteral("March"));
    EXPECT_EQ(dialog->paymentMethod(), QStringLiteral("cash"));
    // Taken before the click, while the dialog surely exists. Below, the raw pointer is used only
    // in the failure message, which is built when the guard still holds a visible dialog.
    QPointer<AddExpenseDialog> guard(dialog);
    dialog->saveButton()->click();
    ASSERT_TRUE(closed(guard)) << dialog->errorText().toStdString();

    const QJsonObject body = lastExpenseBody();
    EXPECT_EQ(body.value(QStringLiteral("location_id")).toInt(), 1);
    EXPECT_EQ(body.value(QStringLiteral("transaction_date")).toString(), QStringLiteral("2025-03-03 14:05:09"));
    // A sub-category goes under its parent, as the expense dialog sends it.
    EXPECT_EQ(body.value(QStringLiteral("expense_category_id")).toInt(), 1);
    // One choice in the box fills two keys: the parent's id 1 above and the chosen entry's own id
    // 2 here.
    EXPECT_EQ(body.value(QStringLiteral("expense_sub_category_id")).toInt(), 2);
    EXPECT_DOUBLE_EQ(body.value(QStringLiteral("final_total")).toDouble(), 12.5);
    EXPECT_EQ(body.value(QStringLiteral("ref_no")).toString(), QStringLiteral("Bill #123"));
    EXPECT_EQ(body.value(QStringLiteral("additional_notes")).toString(), QStringLiteral("March"));
    const QJsonArray payment = body.value(QStringLiteral("payment")).toArray();
    // The expense is posted as paid in full by a single payment line. The size is asserted first
    // because the next checks index into the array.
    ASSERT_EQ(payment.size(), 1);
    EXPECT_DOUBLE_EQ(payment[0][QStringLiteral("amount")].toDouble(), 12.5);
    EXPECT_EQ(payment[0][QStringLiteral("method")].toString(), QStringLiteral("cash"));
    EXPECT_TRUE(waitUntil([&] { return infoBarText() == QStringLiteral("Expense added successfully"); }));
}

TEST_F(ExpenseDialogTest, BadAmountsAreRefusedBeforeAnythingIsSent)
{
    PosScreenDesktop& screen = openScreen();
    AddExpenseDialog* dialog = openExpense(screen);
    ASSERT_TRUE(dialog);
    // The box keeps at most one separator and two decimals.
    QTest::keyClicks(dialog->amountBox(), QStringLiteral("1.2.345"));
    // Key by key: "1", "." and "2" are taken, the second "." is refused, "3" fills the second
    // decimal, and "4" and "5" no longer fit.
    EXPECT_EQ(dialog->amountBox()->text(), QStringLiteral("1.23"));
    // Nothing, zero, zero written with a comma and a lone separator must all give the same
    // message. The refusal comes within the click itself, so the error is read without waiting.
    for (const QString& amount : {QString(), QStringLiteral("0"), QStringLiteral("0,00"), QStringLiteral(".")}) {
        dialog->amountBox()->setText(amount);
        dialog->saveButton()->click();
        EXPECT_EQ(dialog->errorText(), QStringLiteral("Please enter a valid amount for the expense.")) << amount.toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isSaving());
    }
    // Checked after all four refusals, so a request from any one of them would show here.
    EXPECT_FALSE(lastRecord("/expense"));
    // No category, reference or notes: their keys are left out.
    dialog->amountBox()->setText(QStringLiteral("3"));
    // Builds the map directly, without saving, so the keys can be checked while nothing is posted.
    const QJsonObject map = dialog->expenseMap(3);
    EXPECT_FALSE(map.contains(QStringLiteral("expense_category_id")));
    EXPECT_FALSE(map.contains(QStringLiteral("ref_no")));
    EXPECT_FALSE(map.contains(QStringLiteral("additional_notes")));
    dialog->cancelButton()->click();
    ASSERT_TRUE(closed(dialog));
    EXPECT_NE(infoBarText(), QStringLiteral("Expense added successfully"));
}

TEST_F(ExpenseDialogTest, TheServersRefusalIsShownAndTheFormKept)
{
    PosScreenDesktop& screen = openScreen();
    AddExpenseDialog* dialog = openExpense(screen);
    ASSERT_TRUE(dialog);
    // The rule hits the first save only: the second save below goes through without the rule being
    // removed.
    server().faults().add(sandbox::FaultRule::fail(422, 1, "/expense"));
    QTest::keyClicks(dialog->amountBox(), QStringLiteral("9"));
    dialog->saveButton()->click();
    // Waits for both the message and the end of saving, as the checks on the form below need it
    // settled and not halfway through.
    ASSERT_TRUE(waitUntil([&] { return !dialog->errorText().isEmpty() && !dialog->isSaving(); }));
    // Only the beginning is compared; what follows it is the detail of the failure.
    EXPECT_TRUE(dialog->errorText().startsWith(QStringLiteral("Failed to add expense: Exception: Failed to create expense: ")))
        << dialog->errorText().toStdString();
    EXPECT_EQ(dialog->amountBox()->text(), QStringLiteral("9"));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    // A refusal by the server leaves no local row, unlike an offline save, so the expense cannot
    // be sent later behind the cashier's back.
    EXPECT_TRUE(db().runBlocking([](Connection& c) { return expensesTable.select(c); }).isEmpty());

    // Saving again works once the server takes it.
    QPointer<AddExpenseDialog> guard(dialog);
    dialog->saveButton()->click();
    ASSERT_TRUE(closed(guard));
    EXPECT_DOUBLE_EQ(lastExpenseBody().value(QStringLiteral("final_total")).toDouble(), 9);
}

TEST_F(ExpenseDialogTest, OfflineTheExpenseIsKeptAndQueued)
{
    PosScreenDesktop& screen = openScreen();
    AddExpenseDialog* dialog = openExpense(screen);
    ASSERT_TRUE(dialog);
    // Cut only after openExpense has returned, when the methods and categories are already in
    // their boxes.
    setConnected(false);
    QTest::keyClicks(dialog->amountBox(), QStringLiteral("7.25"));
    QPointer<AddExpenseDialog> guard(dialog);
    dialog->saveButton()->click();
    ASSERT_TRUE(closed(guard));
    const QList<ExpenseDbEntity> rows = db().runBlocking([](Connection& c) { return expensesTable.select(c); });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].finalTotal, 7.25);
    // The kept row is marked as unsent, and the queued operation below is its other half: both
    // must be there after an offline save.
    EXPECT_TRUE(rows[0].needsSync);
    const QList<QueuedOperation> ops = db().runBlocking([](Connection& c) { return queuedOperationsTable.select(c); });
    // Exactly one operation, so the expense is not queued twice by a single save.
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, QStringLiteral("createExpense"));
    // The server saw no request at all; the save went straight to the local tables.
    EXPECT_FALSE(lastRecord("/expense"));
    // Not said to be done: said to be kept, in the words of every offline write.
    EXPECT_TRUE(waitUntil([&] {
        return infoBarText() == QStringLiteral("Saved on this computer. It will be sent when back online.");
    })) << infoBarText().toStdString();
}

// chosenMethod takes the current key and the offered pairs of key and label, so its rules are
// tested without a dialog.
TEST(ExpenseDialogRules, PaymentMethodChoice)
{
    using M = QList<QPair<QString, QString>>;
    // "cash" is not offered, so the first offered key, "card", replaces it.
    EXPECT_EQ(AddExpenseDialog::chosenMethod(QStringLiteral("cash"),
                                             M{{QStringLiteral("card"), QStringLiteral("Card")},
                                               {QStringLiteral("bank_transfer"), QStringLiteral("Bank")}}),
              QStringLiteral("card"));
    // The current key is offered and therefore kept, although it is second in the list.
    EXPECT_EQ(AddExpenseDialog::chosenMethod(QStringLiteral("card"),
                                             M{{QStringLiteral("cash"), QStringLiteral("Cash")},
                                               {QStringLiteral("card"), QStringLiteral("Card")}}),
              QStringLiteral("card"));
    // With nothing offered there is no first key to fall back on, so the current one stays.
    EXPECT_EQ(AddExpenseDialog::chosenMethod(QStringLiteral("cash"), M{}), QStringLiteral("cash"));
}

} // namespace
