// The expense dialog and the category screens against the sandbox, with the
// form's other lists answered here: the payload a save sends, its checks, the
// payment method whichever load ends first, the category rows and form.
#include "core/sync/sync_registry.h"

#include "core/l10n/interface_locale.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/expenses/database/expenses_table.h"
#include "features/expenses/providers/expense_form_sources.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/expenses/sync/expense_sync_handler.h"
#include "features/expenses/views/expense_categories.h"
#include "core/forms/form_field_grid.h"
#include "core/catalogue/views/catalogue_form_dialog.h"
#include "features/permissions_profile/providers/profile_user_rights.h"
#include "features/expenses/views/add_edit_expense_dialog_desktop.h"
#include "features/expenses/views/expense_form_body_desktop.h"
#include "features/schema/app_schema.h"
#include "test_support/bad_answers.h"
#include "test_support/list_screens.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoroSignal>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds an answer back until it is let go.
class Gate : public QObject
{
    Q_OBJECT
public:
    // Must be set before the load starts, because pass() looks at it once, on entry.
    bool closed = false;
    // An open gate lets the caller through without suspending. A closed one suspends it until
    // opened() is emitted.
    QCoro::Task<void> pass()
    {
        if (closed)
            co_await qCoro(this, &Gate::opened);
    }
    void open()
    {
        // Cleared before the signal goes out, so a pass() that starts during or after the emission
        // goes straight through instead of waiting for a signal that has already been sent.
        closed = false;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

// Screens run against the sandbox server for expenses and categories, while users, locations,
// contacts and payment methods come from fixed lists, so the tests can name the exact entries they
// expect in each box.
class ExpenseScreensTest : public SandboxTest
{
protected:
    ExpenseScreensTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    void configure(ProviderContainer& container) override
    {
        // The category list reads the rights through the container: those of the signed-in profile.
        container.overrideWith(userRightsProvider, std::make_unique<UserRights>(profileUserRights()));
        auto registry = std::make_unique<SyncRegistry>();
        registerExpenseSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        auto sources = std::make_unique<ExpenseFormSources>();
        // Builds a loader that answers at once with a fixed list. The choices live in the lambda
        // object and not in the coroutine's frame, so the stored function has to outlive any load
        // it starts.
        const auto list = [](QList<ExpenseFormChoice> choices) {
            return [choices](ProviderContainer&) -> QCoro::Task<QList<ExpenseFormChoice>> { co_return choices; };
        };
        // The ids matter to the tests: the form shows "Casey Lin" for expense_for 2 and "Harbour
        // Pier" for location_id 2.
        sources->users = list({{1, QStringLiteral("Alex Morgan")}, {2, QStringLiteral("Casey Lin")}});
        sources->locations = list({{1, QStringLiteral("Harbour Main")}, {2, QStringLiteral("Harbour Pier")}});
        sources->contacts = list({{1, QStringLiteral("Walk-In Customer")}});
        // The loader keeps a plain pointer to the fixture's gate, so it may be called only while
        // the fixture exists.
        Gate* gate = &methodsGate_;
        // This is the one list that can be held back, which lets a test decide whether it arrives
        // before or after the expense.
        sources->paymentMethods = [gate](ProviderContainer&) -> QCoro::Task<QList<std::pair<QString, QString>>> {
            co_await gate->pass();
            // "card" comes first, so a form that shows "cheque" took it from the expense and did
            // not just settle on the first entry.
            co_return QList<std::pair<QString, QString>>{{QStringLiteral("card"), QStringLiteral("Card")},
                                                          {QStringLiteral("cheque"), QStringLiteral("Cheque")}};
        };
        container.overrideWith(expenseFormSourcesProvider, std::move(sources));
    }
    // An expense of the sandbox paid by cheque, stored here.
    qint64 chequeExpense()
    {
        // Goes through the server so that the returned id is a real server id. The connection is
        // left up for the rest of the test.
        setConnected(true);
        // Location 2 and employee 2 are second in their lists, so a box left on its first entry
        // would be noticed. Category 1 with sub-category 3 is "Utilities" with "Water".
        QJsonObject data{{QStringLiteral("location_id"), 2},
                         {QStringLiteral("transaction_date"), QStringLiteral("2025-04-01 10:00:00")},
                         {QStringLiteral("final_total"), 42.5},
                         {QStringLiteral("expense_category_id"), 1},
                         {QStringLiteral("expense_sub_category_id"), 3},
                         {QStringLiteral("expense_for"), 2},
                         {QStringLiteral("payment"), QJsonArray{QJsonObject{{QStringLiteral("amount"), 42.5},
                                                                           {QStringLiteral("method"), QStringLiteral("cheque")}}}}};
        return awaitTask(container().read(expenseRepositoryProvider).createExpense(data)).id;
    }
    std::unique_ptr<AddEditExpenseDialogDesktop> openDialog(qint64 id)
    {
        auto dialog = std::make_unique<AddEditExpenseDialogDesktop>(container(), id);
        dialog->show();
        // Waits for the expense alone. Payment methods and sub-categories may still be on their
        // way, so tests that need them wait for them separately. EXPECT is used because ASSERT
        // cannot return from a function that has a return value.
        EXPECT_TRUE(waitUntil([&] { return dialog->form()->isLoaded(); }));
        return dialog;
    }
    // The category form the list opened for `category` (none: a new one).
    static CatalogueFormDialog* openCategoryForm(ExpenseCategoryListScreen& screen,
                                                 std::optional<ExpenseCategory> category = std::nullopt)
    {
        // The form is opened once the rows are there, as a user would do it. The result of the
        // wait is not checked here; callers assert on the returned dialog.
        waitUntil([&] { return screen.stateName() == QLatin1String("table"); });
        std::optional<ExpenseCategoryRow> row;
        if (category)
            row = ExpenseCategoryRow{*category, category->name};
        screen.navigateToForm(row);
        return shownChild<CatalogueFormDialog>(screen);
    }
    // Inputs are found by their field key, and a cast to the wrong widget type gives null.
    // "parent_id" is also the key under which the record sends the parent.
    static QComboBox* parentBox(CatalogueFormDialog& form) { return qobject_cast<QComboBox*>(form.fields()->input("parent_id")); }
    static QCheckBox* subCategoryCheck(CatalogueFormDialog& form)
    {
        return qobject_cast<QCheckBox*>(form.fields()->input("add_as_sub"));
    }
    // Open unless a test closes it, so by default the payment methods arrive without waiting.
    Gate methodsGate_;
};

TEST_F(ExpenseScreensTest, TheDialogLoadsTheExpenseAndTakesItsOwnPaymentMethodInEitherLoadOrder)
{
    const qint64 id = chequeExpense();
    for (const bool methodsLast : {false, true}) {
        SCOPED_TRACE(methodsLast ? "payment methods after the expense" : "payment methods first");
        // Has to be set before the dialog opens, because opening it starts the loads.
        methodsGate_.closed = methodsLast;
        auto dialog = openDialog(id);
        // openDialog has already waited for the expense, so in the second round the form holds
        // "cheque" while it has no methods yet. Opening the gate afterwards lets the list arrive
        // last, and the choice must survive that.
        ExpenseFormBodyDesktop* form = dialog->form();
        if (methodsLast)
            methodsGate_.open();
        ASSERT_TRUE(waitUntil([&] { return form->paymentMethodsLoaded(); }));
        EXPECT_EQ(form->paymentMethod(), QStringLiteral("cheque"));
        // The edit offers the payment method as the add form does.
        ASSERT_EQ(form->paymentMethodBox()->count(), 2);
        EXPECT_EQ(form->paymentMethodBox()->currentText(), QStringLiteral("Cheque"));
        // The stored 42.5 is shown with two decimals.
        EXPECT_EQ(form->amountEdit()->text(), QStringLiteral("42.50"));
        EXPECT_EQ(form->locationBox()->currentText(), QStringLiteral("Harbour Pier"));
        EXPECT_EQ(form->beneficiaryBox()->currentText(), QStringLiteral("Casey Lin"));
        EXPECT_EQ(form->categoryBox()->currentText(), QStringLiteral("Utilities"));
        // The sub-category box can be filled later than the category box, so its selection is
        // waited for before its text is compared.
        ASSERT_TRUE(waitUntil([&] { return form->subCategoryBox()->currentIndex() >= 0; }));
        EXPECT_EQ(form->subCategoryBox()->currentText(), QStringLiteral("Water"));
        EXPECT_TRUE(form->errorText().isEmpty()) << form->errorText().toStdString();
    }
    // "bank" is not among the methods offered, so the choice falls back to "cash", even though
    // "card" stands first.
    EXPECT_EQ(ExpenseFormBodyDesktop::chosenPaymentMethod(QStringLiteral("bank"), {{QStringLiteral("card"), {}}, {QStringLiteral("cash"), {}}},
                                                          QStringLiteral("x")),
              QStringLiteral("cash"));
    // With no methods to choose from, the last argument is returned as it is.
    EXPECT_EQ(ExpenseFormBodyDesktop::chosenPaymentMethod(QStringLiteral("bank"), {}, QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(ExpenseScreensTest, ThePayloadFollowsTheFormAndItsChecks)
{
    const qint64 id = chequeExpense();
    auto dialog = openDialog(id);
    ExpenseFormBodyDesktop* form = dialog->form();
    // Both waits are needed: a payload built earlier could lack the sub-category or the payment
    // method that is checked below.
    ASSERT_TRUE(waitUntil([&] { return form->paymentMethodsLoaded() && form->subCategoryBox()->currentIndex() >= 0; }));

    // The input filter keeps digits, one separator and two decimals.
    struct Typed {
        const char* keys;
        const char* kept;
    };
    // In "12,555" the third decimal is dropped. In "7.1.2" the second point is dropped but the
    // digit after it is kept, giving "7.12". Leading zeros stay as typed.
    for (const Typed& t : {Typed{"12,555", "12,55"}, Typed{"7.1.2", "7.12"}, Typed{"ab3", "3"}, Typed{"0012.5", "0012.5"}}) {
        form->amountEdit()->clear();
        // Sent key by key, since the filter judges each keystroke against the text already in the
        // field.
        QTest::keyClicks(form->amountEdit(), QString::fromLatin1(t.keys));
        EXPECT_EQ(form->amountEdit()->text(), QString::fromLatin1(t.kept)) << t.keys;
    }

    // A comma is accepted as the decimal separator: "12,5" must be sent as the number 12.5.
    form->amountEdit()->setText(QStringLiteral("12,5"));
    form->refNoEdit()->clear(); // an empty reference is not sent
    std::optional<QJsonObject> p = form->buildPayload();
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->value(QStringLiteral("final_total")).toDouble(), 12.5);
    // The date goes back in the same form it was created with, down to the seconds, although the
    // user did not touch it.
    EXPECT_EQ(p->value(QStringLiteral("transaction_date")).toString(), QStringLiteral("2025-04-01 10:00:00"));
    EXPECT_EQ(p->value(QStringLiteral("expense_sub_category_id")).toInt(), 3);
    // is_refund is sent as 0 even when it does not apply, whereas the recurrence keys below are
    // left out altogether.
    EXPECT_EQ(p->value(QStringLiteral("is_refund")).toInt(), 0);
    EXPECT_EQ(p->value(QStringLiteral("payment")).toArray().first().toObject().value(QStringLiteral("method")).toString(),
              QStringLiteral("cheque"));
    for (const char* key : {"is_recurring", "recur_interval", "recur_interval_type", "recur_repetitions", "ref_no"})
        EXPECT_FALSE(p->contains(QString::fromLatin1(key))) << key;

    form->recurringCheck()->setChecked(true);
    // An empty interval falls back to 1, so a recurring expense still has a usable period.
    form->intervalEdit()->clear();
    form->intervalTypeBox()->setCurrentIndex(1);
    p = form->buildPayload();
    EXPECT_EQ(p->value(QStringLiteral("recur_interval")).toInt(), 1);
    EXPECT_EQ(p->value(QStringLiteral("recur_interval_type")).toString(), QStringLiteral("months"));
    // Repetitions left empty are not sent, while a typed 0 is. The two must stay distinct, so the
    // key's presence is checked here and its value after 0 is entered.
    EXPECT_FALSE(p->contains(QStringLiteral("recur_repetitions")));
    form->repetitionsEdit()->setText(QStringLiteral("0"));
    EXPECT_EQ(form->buildPayload()->value(QStringLiteral("recur_repetitions")).toInt(), 0);

    // Choosing another category drops the sub-category.
    form->categoryBox()->setCurrentIndex(form->categoryBox()->findText(QStringLiteral("Cleaning")));
    // "Water" belongs to "Utilities" and would make no sense under "Cleaning", so the key has to
    // disappear with the change.
    EXPECT_FALSE(form->buildPayload()->contains(QStringLiteral("expense_sub_category_id")));

    // A missing beneficiary is an error for this expense, which was stored with an employee. The
    // next test shows that an expense stored without one is saved without one.
    struct Bad {
        const char* amount;
        bool noBeneficiary;
        const char* message;
    };
    // The order counts, because the form keeps its state between cases: the last one enters a
    // valid 5 to get past the amount check and reach the beneficiary check, and clears the box for
    // good.
    for (const Bad& b : {Bad{"", false, "Please enter a valid amount for the expense."},
                         Bad{"0", false, "Please enter a valid amount for the expense."},
                         Bad{"5", true, "Please select the expense beneficiary (employee)."}}) {
        form->amountEdit()->setText(QString::fromLatin1(b.amount));
        if (b.noBeneficiary)
            form->beneficiaryBox()->setCurrentIndex(-1);
        // A failed check gives no payload at all, and the reason is left in the form's error text.
        EXPECT_FALSE(form->buildPayload());
        EXPECT_EQ(form->errorText(), QString::fromLatin1(b.message));
    }
}

// The point of sale records an expense without an employee: its edit saves
// without one, and sends none.
TEST_F(ExpenseScreensTest, AnExpenseWithoutAnEmployeeIsEditedWithoutOne)
{
    setConnected(true);
    const QJsonObject data{{QStringLiteral("location_id"), 1},
                           {QStringLiteral("transaction_date"), QStringLiteral("2025-04-02 09:00:00")},
                           {QStringLiteral("final_total"), 8.0},
                           {QStringLiteral("payment"), QJsonArray{QJsonObject{{QStringLiteral("amount"), 8.0},
                                                                             {QStringLiteral("method"), QStringLiteral("card")}}}}};
    const qint64 id = awaitTask(container().read(expenseRepositoryProvider).createExpense(data)).id;
    auto dialog = openDialog(id);
    ExpenseFormBodyDesktop* form = dialog->form();
    ASSERT_TRUE(waitUntil([&] { return form->paymentMethodsLoaded(); }));
    // Index -1 means nobody is selected. Falling on the first user instead would quietly assign
    // the expense to "Alex Morgan" on the next save.
    EXPECT_EQ(form->beneficiaryBox()->currentIndex(), -1);
    form->amountEdit()->setText(QStringLiteral("9"));
    const std::optional<QJsonObject> p = form->buildPayload();
    ASSERT_TRUE(p) << form->errorText().toStdString();
    EXPECT_FALSE(p->contains(QStringLiteral("expense_for")));
    // Not required, so not marked so.
    QStringList labels;
    // Labels are gathered by their text because the required mark is part of it: a trailing " *".
    for (const QLabel* l : form->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Beneficiary (Employee)"))) << labels.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("Beneficiary (Employee) *")));
    // Another payment method chosen is the one sent.
    const int cheque = form->paymentMethodBox()->findData(QStringLiteral("cheque"));
    ASSERT_GE(cheque, 0);
    form->paymentMethodBox()->setCurrentIndex(cheque);
    // QComboBox emits activated() for a choice made by the user and not for setCurrentIndex(), so
    // the signal is sent by hand to make this count as the user's choice.
    Q_EMIT form->paymentMethodBox()->activated(cheque);
    EXPECT_EQ(form->buildPayload()->value(QStringLiteral("payment"))[0][QStringLiteral("method")].toString(),
              QStringLiteral("cheque"));
    // Once one is chosen it is sent.
    form->beneficiaryBox()->setCurrentIndex(0);
    // Index 0 is "Alex Morgan" with id 1, so the value sent is the user's id and not the position
    // in the box.
    EXPECT_EQ(form->buildPayload()->value(QStringLiteral("expense_for")).toInt(), 1);
}

TEST_F(ExpenseScreensTest, ASaveOnlineOrOfflineClosesTheDialogAndARefusalStays)
{
    const qint64 id = chequeExpense();
    auto dialog = openDialog(id);
    ExpenseFormBodyDesktop* form = dialog->form();
    form->amountEdit()->setText(QStringLiteral("50"));
    // The surrounding spaces must be gone by the time the text reaches the server, as the check
    // below shows.
    form->refNoEdit()->setText(QStringLiteral("  Edited online "));
    awaitTask(form->saveExpense());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(serverRow("SELECT ref_no FROM expenses WHERE id = ?", {id})->value(QStringLiteral("ref_no")).toString(),
              QStringLiteral("Edited online"));

    // The earlier dialog is destroyed by this assignment, and `form` with it, so from here on the
    // form is fetched from the dialog each time.
    dialog = openDialog(id);
    // Added once the dialog has loaded, so that it meets the save and not a request made while
    // opening.
    server().faults().add(sandbox::FaultRule::fail(403, 1, "/expense/"));
    awaitTask(dialog->form()->saveExpense());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->form()->errorText().startsWith(QStringLiteral("Failed to save expense: "))) << dialog->form()->errorText().toStdString();
    // The button has to work again after a refusal, or the user could not correct the form and
    // retry.
    EXPECT_TRUE(dialog->form()->saveButton()->isEnabled());

    // Set before the dialog opens, so the expense has to be loaded without the server as well as
    // saved without it.
    setConnected(false);
    dialog = openDialog(id);
    dialog->form()->notesEdit()->setPlainText(QStringLiteral("Edited offline"));
    awaitTask(dialog->form()->saveExpense());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    setConnected(true);
    // Exactly one operation is waiting: the offline edit. Neither the save that went through nor
    // the one refused with 403 may have left one behind.
    EXPECT_EQ(replayQueue(QStringLiteral("Expense")), 1);
    EXPECT_EQ(serverRow("SELECT additional_notes FROM expenses WHERE id = ?", {id})->value(QStringLiteral("additional_notes")).toString(),
              QStringLiteral("Edited offline"));
}

TEST_F(ExpenseScreensTest, TheCategoryListShowsRootsAndTheirSubCategories)
{
    const QList<ExpenseCategory> tree = awaitTask(container().read(expensecategoryRepositoryProvider).getExpenseCategoriesTree());
    const QList<ExpenseCategoryRow> rows = expense_category_list::rowsOf(tree);
    QStringList shown;
    for (const ExpenseCategoryRow& r : rows)
        shown << r.displayName;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Cleaning"), QStringLiteral("Utilities"), QStringLiteral("Utilities \u203A Electricity"),
                                  QStringLiteral("Utilities \u203A Water")}));

    ExpenseCategoryListScreen screen(container(), expenseCategoryList());
    screen.show();
    EXPECT_TRUE(waitUntil([&] { return screen.stateName() == QLatin1String("table"); }));
    // The right is waited for before the add button is checked, since the rows being shown does
    // not mean that the rights are there too.
    EXPECT_TRUE(waitUntil([&] { return screen.may(QStringLiteral("expense.edit")); }));
    EXPECT_TRUE(screen.addButton()->isVisible());
    EXPECT_FALSE(screen.searchBox()->placeholderText().isEmpty());
}

// The server answers, badly: the list says so and keeps the stored tree.
TEST_F(ExpenseScreensTest, ABadAnswerOfTheCategoryListIsSaidAndTheRowsStay)
{
    setConnected(true);
    ExpenseCategoryListScreen screen(container(), expenseCategoryList());
    screen.resize(1366, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() == QLatin1String("table"); }));
    const std::size_t shown = screen.table()->rows().size();
    // Two roots and two sub-categories make four rows. Fixing the number first keeps the later
    // comparison from passing on an empty table.
    ASSERT_EQ(shown, 4u);
    for (const bad_answers::Case& c : bad_answers::forPath("/expense-categories")) {
        SCOPED_TRACE(c.name);
        // An error bar left over from the previous case would satisfy the check below, so it is
        // removed before the refresh.
        bad_answers::dismissBars(&screen);
        server().addFault(c.rule);
        screen.refreshButton()->click();
        EXPECT_TRUE(bad_answers::showsErrorBar(&screen));
        // Cleared within the loop so that each case runs with its own fault alone.
        server().clearFaults();
        // The table must stay in view: a failed refresh is reported in a bar and does not replace
        // the rows with an error state.
        EXPECT_EQ(screen.stateName(), QStringLiteral("table"));
        EXPECT_EQ(screen.table()->rows().size(), shown);
    }
}

TEST_F(ExpenseScreensTest, TheCategoryFormKeepsItsParentAndShowsWhyASaveFailed)
{
    // Downloads the tree first, so the categories are stored before the screen and its form ask
    // for them.
    awaitTask(container().read(expensecategoryRepositoryProvider).getExpenseCategoriesTree());
    ExpenseCategoryListScreen screen(container(), expenseCategoryList());
    screen.show();
    ExpenseCategory water;
    water.id = 3;
    water.name = QStringLiteral("Water");
    water.parentId = 1;
    CatalogueFormDialog* form = openCategoryForm(screen, water);
    ASSERT_TRUE(form);
    // The parents are loaded after the form appears, so the box is empty at first.
    ASSERT_TRUE(waitUntil([&] { return parentBox(*form)->count() > 0; }));
    EXPECT_TRUE(subCategoryCheck(*form)->isChecked());
    EXPECT_EQ(parentBox(*form)->currentText(), QStringLiteral("Utilities"));
    QStringList offered;
    for (int i = 0; i < parentBox(*form)->count(); ++i)
        offered << parentBox(*form)->itemText(i);
    // Roots alone are offered as parents: "Water" and "Electricity" are missing because they are
    // sub-categories themselves.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Cleaning"), QStringLiteral("Utilities")}));
    // The fields say what to type.
    EXPECT_FALSE(form->box(0)->lineEdit()->placeholderText().isEmpty());
    EXPECT_FALSE(form->box(1)->lineEdit()->placeholderText().isEmpty());
    // Closed before the next form is opened, because openCategoryForm looks for a dialog that is
    // showing.
    form->reject();

    // A sub-category of a sub-category keeps the parent it has.
    awaitTask(container().read(expensecategoryRepositoryProvider)
                  .createExpenseCategory(QJsonObject{{QStringLiteral("name"), QStringLiteral("Bottled")},
                                                     {QStringLiteral("code"), QString()},
                                                     {QStringLiteral("parent_id"), 3}}));
    const QList<ExpenseCategory> subs = awaitTask(container().read(expenseCategoryDaoProvider).getSubCategories(3));
    ASSERT_EQ(subs.size(), 1);
    CatalogueFormDialog* deep = openCategoryForm(screen, subs.first());
    ASSERT_TRUE(deep);
    // "Water" is not a root, so it can be selected only because the form adds the category's
    // present parent to those offered. Without that, saving would move "Bottled" elsewhere.
    ASSERT_TRUE(waitUntil([&] { return parentBox(*deep)->currentText() == QLatin1String("Water"); }));
    EXPECT_EQ(expense_category_form::record(deep->fields()->values()).value(QStringLiteral("parent_id")).toInt(), 3);

    // Unticked, the parent is sent as null; a blank name is not sent at all.
    subCategoryCheck(*deep)->setChecked(false);
    // isNull() is false for a key that is absent, so this also proves that the key is sent, which
    // is how the server learns that the parent was removed.
    EXPECT_TRUE(expense_category_form::record(deep->fields()->values()).value(QStringLiteral("parent_id")).isNull());
    deep->box(0)->setText(QStringLiteral("   "));
    // validate() returns a problem if there is one, and a name of spaces counts as blank.
    EXPECT_TRUE(deep->fields()->validate().has_value());

    // The server refuses (here: no right): the reason shows and the form stays.
    server().faults().add(sandbox::FaultRule::fail(403, 1, "/expense-categories"));
    // A proper name again, so that the submit passes the form's own check and gets as far as the
    // server.
    deep->box(0)->setText(QStringLiteral("Bottled water"));
    awaitTask(deep->submitForm());
    EXPECT_FALSE(deep->errorText().isEmpty());
    EXPECT_TRUE(deep->isVisible());
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_expenses --gtest_filter=*Screenshots*
// A sub-category made here under a parent made here names it by the
// parent's negated local id until the parent is sent; a form opened with
// that older copy still shows the parent and keeps it.
TEST_F(ExpenseScreensTest, TheCategoryFormKeepsAParentSentSinceTheListWasRead)
{
    ExpenseCategoryDao& dao = container().read(expenseCategoryDaoProvider);
    // Stores a category that the server does not know and returns its local id as a positive
    // number; callers negate it to use it as a parent.
    const auto madeHere = [&dao](const QString& name, std::optional<qint64> parent) {
        ExpenseCategoriesTableCompanion row;
        row.name = name;
        row.parentId = parent;
        return awaitTask(dao.insertLocal(row)).localId;
    };
    const qint64 travel = madeHere(QStringLiteral("Travel"), std::nullopt);
    // If "Travel" had local id 5, "Taxi" would be stored with parent -5.
    madeHere(QStringLiteral("Taxi"), -travel);
    // Read before the parent is marked as synced, so this copy keeps the negated id on purpose and
    // is out of date by the time the form gets it.
    const QList<ExpenseCategory> before = awaitTask(dao.getSubCategories(-travel));
    ASSERT_EQ(before.size(), 1);
    ASSERT_EQ(before.first().parentId, std::optional<qint64>(-travel));
    awaitTask(dao.markAsSynced(travel, 900)); // the parent's create was replayed

    // The list shows the stored tree: no download drops this parent the server does not have.
    server().addFault(sandbox::FaultRule::fail(503, 20, "/expense-categories").onlyFor("GET"));
    ExpenseCategoryListScreen screen(container(), expenseCategoryList());
    screen.show();
    CatalogueFormDialog* form = openCategoryForm(screen, before.first());
    ASSERT_TRUE(form);
    // The form must recognise "Travel" by the old negated id although the category now has server
    // id 900.
    ASSERT_TRUE(waitUntil([&] { return parentBox(*form)->currentText() == QLatin1String("Travel"); }))
        << "offered: " << parentBox(*form)->currentText().toStdString();
    EXPECT_TRUE(subCategoryCheck(*form)->isChecked());
    // The record carries the parent's server id, since the negated local id means nothing to the
    // server.
    EXPECT_EQ(expense_category_form::record(form->fields()->values()).value(QStringLiteral("parent_id")).toInt(), 900);
}

TEST_F(ExpenseScreensTest, Screenshots)
{
    // Rendering is opt-in: without the variable the test is skipped, so a normal run writes no
    // files.
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    const qint64 id = chequeExpense();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            // Set before the screens are built, because a default-constructed QLocale takes the
            // default in force at that moment.
            QLocale::setDefault(locale);
            // Goes into each file name, as in "dark_ar", so the four combinations do not overwrite
            // one another.
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", lang);
            ExpenseCategoryListScreen screen(container(), expenseCategoryList());
            screen.setLayoutDirection(locale.textDirection());
            screen.resize(1100, 520);
            screen.show();
            waitUntil([&] { return screen.stateName() == QLatin1String("table"); });
            // The condition never holds, so waitUntil runs out its time. This serves as a fixed
            // pause for the screen to settle before it is grabbed.
            waitUntil([] { return false; }, 200);
            screen.grab().save(QStringLiteral("%1/expense_categories_%2.png").arg(out, suffix));

            ExpenseCategory water;
            water.id = 3;
            water.name = QStringLiteral("Water");
            water.parentId = 1;
            CatalogueFormDialog* form = openCategoryForm(screen, water);
            ASSERT_TRUE(form);
            waitUntil([&] { return parentBox(*form)->count() > 0; });
            waitUntil([] { return false; }, 150);
            form->grab().save(QStringLiteral("%1/expense_category_form_%2.png").arg(out, suffix));
            form->reject();

            AddEditExpenseDialogDesktop dialog(container(), id);
            dialog.setLayoutDirection(locale.textDirection());
            dialog.show();
            waitUntil([&] { return dialog.form()->isLoaded(); });
            // Ticking this and then building a payload with an empty amount brings the recurrence
            // fields and the error message into the picture. The payload itself is not used.
            dialog.form()->recurringCheck()->setChecked(true);
            dialog.form()->amountEdit()->setText(QString());
            dialog.form()->buildPayload();
            waitUntil([] { return false; }, 250);
            // The dialog now has more to show than when it opened, so it is fitted to its content
            // before the grab.
            dialog.adjustSize();
            dialog.grab().save(QStringLiteral("%1/expense_dialog_%2.png").arg(out, suffix));
        }
    }
    // Theme and default locale belong to the whole process, so they are set to light and English
    // for whatever runs next.
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace

#include "expense_screens_test.moc"
