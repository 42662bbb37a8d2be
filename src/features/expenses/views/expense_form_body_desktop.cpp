/*
 * Edits one existing expense: loads it with its choice lists, fills the form and sends the changes
 * to the repository. The constructor builds both pages, then starts the payment method load and
 * the expense load; expenseMethod_ and methodsLoaded_ let either finish first with the same method
 * selected. fill() copies the expense into the controls, and selecting its category there triggers
 * the sub-category load through the combo box's signal. saveExpense() checks and collects the
 * values with buildPayload(), locks the form during the wait and emits saved() or shows the error.
 * Each coroutine checks that the widget still exists after its wait before it touches members.
 */
#include "features/expenses/views/expense_form_body_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/custom_date_picker.h"
#include "core/utils/formatters.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/expenses/models/expense_category.h"
#include "features/expenses/providers/expense_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A label above its control, in one cell.
QWidget* labelled(QLabel* label, QWidget* control, QWidget* parent)
{
    // Adding the label and the control to the layout makes them children of the cell, so hiding
    // the cell hides both. The sub-category field relies on this.
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label);
    column->addWidget(control);
    return cell;
}

// An id that is not in the box gives -1 from findData(), so a missing entry and no id at all both
// end as "nothing chosen". Callers that must tell them apart compare the id with the index
// afterwards.
void selectId(QComboBox* box, std::optional<qint64> id)
{
    box->setCurrentIndex(id ? box->findData(QVariant::fromValue(*id)) : -1);
}

std::optional<qint64> chosenId(const QComboBox* box)
{
    if (box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toLongLong();
}

} // namespace

// Keeps the longest valid beginning of the text: digits, at most one dot or comma, and up to two
// decimals. "12.345" becomes "12.34", "1.2.3" becomes "1.2" and "abc" becomes empty. Each part of
// the pattern is optional, so it matches any text.
QString ExpenseFormBodyDesktop::filteredAmount(const QString& text)
{
    static const QRegularExpression kAmount(QStringLiteral("^\\d*[\\.,]?\\d{0,2}"));
    return kAmount.match(text).captured(0);
}

// Picks the preferred key if it is offered, else "cash", else the first method. With "card"
// preferred and "bank" and "cash" on offer, the result is "cash". An empty list keeps the current
// key, so a recorded method is not lost when no methods are known.
QString ExpenseFormBodyDesktop::chosenPaymentMethod(const QString& preferred, const QList<std::pair<QString, QString>>& methods,
                                                    const QString& current)
{
    if (methods.isEmpty())
        return current;
    for (const auto& [key, label] : methods)
        if (key == preferred)
            return key;
    for (const auto& [key, label] : methods)
        if (key == QLatin1String("cash"))
            return key;
    return methods.first().first;
}

ExpenseFormBodyDesktop::ExpenseFormBodyDesktop(ProviderContainer& container, qint64 expenseId, QWidget* parent)
    : QWidget(parent), container_(container), expenseId_(expenseId)
{
    build();
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // The two loads run side by side; either may end first.
    calls_.start(loadPaymentMethods());
    calls_.start(loadExpenseData());
}

// Creates the controls without data. The loading page is added first and the form second, and
// loadExpenseData() switches to index 1, so the order of the two pages must stay.
void ExpenseFormBodyDesktop::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);

    auto* loading = new QWidget(pages_);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingText_ = new QLabel(loading);
    loadingText_->setAlignment(Qt::AlignCenter);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(loadingText_);
    loadingColumn->addStretch(1);
    pages_->addWidget(loading);

    auto* form = new QWidget(pages_);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Stores each label with a function for its text instead of the text itself. retranslate()
    // calls these functions again, which covers a new language as well as a text that depends on
    // the loaded expense.
    const auto label = [this, form](std::function<QString()> text) {
        auto* l = new QLabel(form);
        labels_.append({l, std::move(text)});
        return l;
    };
    const auto s = [this]() -> const S& { return S::of(this); };

    amount_ = new QLineEdit(form);
    amount_->setPlaceholderText(QStringLiteral("0.00"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited reports the user's typing but not setText(), so putting the filtered text back
    // does not call this handler again, and fill() can set an amount without passing through it.
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = filteredAmount(text);
        if (kept != text)
            amount_->setText(kept);
    });
    date_ = new CustomDatePicker(QString(), QDateTime::currentDateTime(), QStringLiteral("dd/MM/yyyy"), std::nullopt, form);
    // The label stands above the picker like the others: the picker's own stays empty and hidden.
    for (QLabel* own : date_->findChildren<QLabel*>())
        if (own->text().isEmpty() && own->pixmap().isNull())
            own->hide();
    grid->addWidget(labelled(label([s] { return s().addExpense_amountLabel(); }), amount_, form), 0, 0);
    grid->addWidget(labelled(label([s] { return s().addExpense_dateLabel(); }), date_, form), 0, 1);

    category_ = new QComboBox(form);
    subCategory_ = new QComboBox(form);
    subCategoryCell_ = labelled(label([s] { return s().expenseDialog_subCategoryLabel(); }), subCategory_, form);
    subCategoryCell_->hide();
    // The old sub-categories go away at once, before the new ones are asked for. Until the answer
    // arrives the cell is hidden, and buildPayload() then sends no sub-category, so one of the
    // former category cannot slip into a save.
    connect(category_, &QComboBox::currentIndexChanged, this, [this] {
        subCategory_->clear();
        subCategoryCell_->hide();
        if (const std::optional<qint64> id = chosenId(category_))
            calls_.start(loadSubCategories(*id));
    });
    grid->addWidget(labelled(label([s] { return s().expenseDialog_categoryLabel(); }), category_, form), 1, 0);
    grid->addWidget(subCategoryCell_, 1, 1);

    location_ = new QComboBox(form);
    refNo_ = new QLineEdit(form);
    grid->addWidget(labelled(label([s] { return s().expenseDialog_locationLabel(); }), location_, form), 2, 0);
    grid->addWidget(labelled(label([s] { return s().addExpense_refNoLabel(); }), refNo_, form), 2, 1);

    beneficiary_ = new QComboBox(form);
    contact_ = new QComboBox(form);
    // The star marks a required field. It is cut off when no employee is needed, so "Employee *"
    // reads "Employee"; a translation without a star at its end stays unchanged.
    grid->addWidget(labelled(label([this, s] {
                                 QString text = s().expenseDialog_beneficiaryLabel();
                                 if (!beneficiaryNeeded() && text.endsWith(QLatin1Char('*')))
                                     text = text.chopped(1).trimmed();
                                 return text;
                             }),
                             beneficiary_, form),
                    3, 0);
    grid->addWidget(labelled(label([s] { return s().expenseDialog_contactLabel(); }), contact_, form), 3, 1);

    // The method it was paid with, as the add form offers it.
    method_ = new QComboBox(form);
    method_->setObjectName(QStringLiteral("expensePaymentMethod"));
    // activated comes from a user's pick alone, so refilling the box does not overwrite the chosen
    // method.
    connect(method_, &QComboBox::activated, this, [this](int i) { paymentMethod_ = method_->itemData(i).toString(); });
    grid->addWidget(labelled(label([s] { return s().addExpense_paymentMethodLabel(); }), method_, form), 4, 0);
    column->addLayout(grid);

    refund_ = new QCheckBox(form);
    recurring_ = new QCheckBox(form);
    column->addWidget(refund_);
    column->addWidget(recurring_);

    recurringCard_ = new QFrame(form);
    recurringCard_->setProperty("role", "card");
    auto* card = new QGridLayout(recurringCard_);
    card->setColumnStretch(0, 1);
    card->setColumnStretch(1, 1);
    interval_ = new QLineEdit(recurringCard_);
    interval_->setValidator(new QIntValidator(0, 100000, interval_));
    intervalType_ = new QComboBox(recurringCard_);
    for (const char* unit : {"days", "months", "years"})
        intervalType_->addItem(QString::fromLatin1(unit), QString::fromLatin1(unit));
    repetitions_ = new QLineEdit(recurringCard_);
    repetitions_->setPlaceholderText(QStringLiteral("0"));
    repetitions_->setValidator(new QIntValidator(0, 100000, repetitions_));
    card->addWidget(labelled(label([s] { return s().expenseDialog_intervalLabel(); }), interval_, recurringCard_), 0, 0);
    card->addWidget(labelled(label([s] { return s().expenseDialog_intervalTypeLabel(); }), intervalType_, recurringCard_), 0, 1);
    card->addWidget(labelled(label([s] { return s().expenseDialog_repetitionsLabel(); }), repetitions_, recurringCard_), 1, 0, 1, 2);
    recurringCard_->hide();
    // The card follows the check box through this signal, also when fill() ticks it for a
    // recurring expense.
    connect(recurring_, &QCheckBox::toggled, recurringCard_, &QWidget::setVisible);
    column->addWidget(recurringCard_);

    notes_ = new QPlainTextEdit(form);
    // Room for three lines of text plus a fixed margin, worked out from the font so that it grows
    // with larger type.
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(labelled(label([s] { return s().paymentDialog_notesLabel(); }), notes_, form));

    error_ = new QLabel(form);
    error_->setProperty("role", "error");
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(form);
    save_ = new QPushButton(form);
    save_->setProperty("accent", true);
    save_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &ExpenseFormBodyDesktop::cancelled);
    connect(save_, &QPushButton::clicked, this, [this] { calls_.start(saveExpense()); });
    pages_->addWidget(form);
}

// Sets the texts that depend on language or state. It also runs after fill() and on each change of
// the saving state, because the employee label depends on the expense and the save button shows
// "…" during a save.
void ExpenseFormBodyDesktop::retranslate()
{
    const S& s = S::of(this);
    for (const auto& [label, text] : labels_)
        label->setText(text());
    loadingText_->setText(s.expenseDialog_loading());
    category_->setPlaceholderText(s.expenseDialog_categoryPlaceholder());
    subCategory_->setPlaceholderText(s.expenseDialog_subCategoryPlaceholder());
    location_->setPlaceholderText(s.expenseDialog_locationPlaceholder());
    refNo_->setPlaceholderText(s.expenseDialog_refNoPlaceholder());
    beneficiary_->setPlaceholderText(s.expenseDialog_beneficiaryPlaceholder());
    contact_->setPlaceholderText(s.expenseDialog_contactPlaceholder());
    refund_->setText(s.expenseDialog_isRefund());
    recurring_->setText(s.expenseDialog_isRecurring());
    cancel_->setText(s.purchaseForm_cancelButton());
    save_->setText(saving_ ? QStringLiteral("…") : s.shiftForm_saveChangesButton());
}

// isHidden() tells whether the label itself was hidden, whatever its parents do. An error set
// while the loading page is in front can therefore be read here already.
QString ExpenseFormBodyDesktop::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

void ExpenseFormBodyDesktop::setError(const QString& text)
{
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

// Locks the main controls while a save is pending. Text fields become read-only instead of
// disabled, so their content can still be selected. saving_ is set before retranslate(), which
// takes the button's text from it.
void ExpenseFormBodyDesktop::setSaving(bool saving)
{
    saving_ = saving;
    for (QWidget* w : std::initializer_list<QWidget*>{category_, location_, beneficiary_, contact_, date_, cancel_, save_})
        w->setEnabled(!saving);
    for (QLineEdit* e : {amount_, refNo_})
        e->setReadOnly(saving);
    notes_->setReadOnly(saving);
    retranslate();
}

// On a failure the method list stays as it was and paymentMethod_ keeps its value, which
// buildPayload() can still send.
QCoro::Task<void> ExpenseFormBodyDesktop::loadPaymentMethods()
{
    QPointer<ExpenseFormBodyDesktop> self(this);
    QList<std::pair<QString, QString>> methods;
    QString failure;
    try {
        methods = co_await container_.read(expenseFormSourcesProvider).paymentMethods(container_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Error loading payment methods for expense dialog: ") + failure);
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        setError(S::of(this).expenseDialog_loadingPaymentMethodsError(failure));
        co_return;
    }
    methods_ = methods;
    methodsLoaded_ = true;
    // If the expense came first, its recorded method is the preferred one. If not, the present
    // default is used for now and fill() chooses again once the expense is there.
    paymentMethod_ = chosenPaymentMethod(expenseMethod_.value_or(paymentMethod_), methods_, paymentMethod_);
    showPaymentMethods();
}

void ExpenseFormBodyDesktop::showPaymentMethods()
{
    const QSignalBlocker quiet(method_);
    method_->clear();
    for (const auto& [key, label] : methods_)
        method_->addItem(label, key);
    // A method that is not offered leaves the box without a selection, while paymentMethod_ still
    // holds its key and is what gets sent.
    method_->setCurrentIndex(method_->findData(paymentMethod_));
}

bool ExpenseFormBodyDesktop::beneficiaryNeeded() const
{
    // An expense recorded at the point of sale names no employee (that
    // dialog never asks for one): its edit does not demand one either. One
    // that names an employee keeps needing one.
    return !expense_ || expense_->expenseForId().has_value();
}

// Loads the expense and the choice lists as one unit: if one of them fails, the form is not filled
// and the reason is shown.
QCoro::Task<void> ExpenseFormBodyDesktop::loadExpenseData()
{
    QPointer<ExpenseFormBodyDesktop> self(this);
    ProviderContainer& c = container_;
    const ExpenseFormSources& sources = c.read(expenseFormSourcesProvider);
    ExpenseRepository& expenses = c.read(expenseRepositoryProvider);
    ExpenseCategoryRepository& categories = c.read(expensecategoryRepositoryProvider);
    std::optional<Expense> expense;
    QList<ExpenseCategory> flat;
    QList<ExpenseFormChoice> users, locations, contacts;
    QString failure;
    try {
        // All five asked for at once, then awaited together.
        QCoro::Task<Expense> expenseTask = expenses.getExpenseDetails(expenseId_);
        QCoro::Task<QList<ExpenseCategory>> treeTask = categories.getExpenseCategoriesTree();
        QCoro::Task<QList<ExpenseFormChoice>> usersTask = sources.users(c);
        QCoro::Task<QList<ExpenseFormChoice>> locationsTask = sources.locations(c);
        QCoro::Task<QList<ExpenseFormChoice>> contactsTask = sources.contacts(c);
        expense = co_await std::move(expenseTask);
        flat = flattenExpenseCategories(co_await std::move(treeTask));
        users = co_await std::move(usersTask);
        locations = co_await std::move(locationsTask);
        contacts = co_await std::move(contactsTask);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Error loading expense data for edit: ") + failure);
    }
    if (!self)
        co_return;
    // The form page is shown even after a failure, because the error label is part of it and would
    // stay out of sight behind the loading page.
    loaded_ = true;
    pages_->setCurrentIndex(1);
    if (!failure.isEmpty()) {
        failure.remove(QStringLiteral("Exception: "));
        setError(S::of(this).expenseDialog_loadingError(failure));
        co_return;
    }
    if (!expense) {
        setError(S::of(this).expenseDialog_dataNotFound());
        co_return;
    }
    fill(*expense, flat, users, locations, contacts);
}

void ExpenseFormBodyDesktop::fill(const Expense& e, const QList<ExpenseCategory>& categories, const QList<ExpenseFormChoice>& users,
                                  const QList<ExpenseFormChoice>& locations, const QList<ExpenseFormChoice>& contacts)
{
    // Stored before the controls are set: picking the category below starts loadSubCategories(),
    // which compares its answer with this expense, and the employee label asks it whether an
    // employee is needed.
    expense_ = e;
    refNo_->setText(e.refNo.value_or(QString()));
    // Two fixed decimals, so 12.5 is shown as "12.50".
    amount_->setText(QString::number(e.finalTotal, 'f', 2));
    notes_->setPlainText(e.additionalNotes.value_or(QString()));
    date_->setValue(e.transactionDate ? e.transactionDate->toLocalTime() : QDateTime::currentDateTime());
    refund_->setChecked(e.type == QStringLiteral("expense_refund"));
    recurring_->setChecked(e.isRecurring == 1);
    interval_->setText(e.recurInterval ? QString::number(*e.recurInterval) : QString());
    const QString unit = e.recurIntervalType.value_or(QStringLiteral("days"));
    if (intervalType_->findData(unit) < 0)
        intervalType_->addItem(unit, unit); // kept and sent back unless the user picks another
    intervalType_->setCurrentIndex(intervalType_->findData(unit));
    repetitions_->setText(e.recurRepetitions ? QString::number(*e.recurRepetitions) : QString());

    const QString unknown = S::of(this).expenseDialog_unknownLocation();
    // Signals are blocked while a box is refilled. Otherwise the category box could start a
    // sub-category load for an entry that is selected only in passing.
    const auto load = [](QComboBox* box, const QList<ExpenseFormChoice>& list, const QString& blank) {
        const QSignalBlocker block(box);
        box->clear();
        for (const ExpenseFormChoice& choice : list)
            box->addItem(choice.name.isEmpty() ? blank : choice.name, QVariant::fromValue(choice.id));
    };
    QList<ExpenseFormChoice> categoryChoices;
    for (const ExpenseCategory& c : categories)
        categoryChoices.append({c.id, c.name});
    load(category_, categoryChoices, QString());
    load(beneficiary_, users, QString());
    load(contact_, contacts, QString());
    load(location_, locations, unknown);

    QStringList missing;
    // Selects the recorded id and notes it when the list lacks it. An expense for user 7 who is no
    // longer listed leaves the box empty and adds "user 7" to the message at the end. A missing id
    // is not an error and adds nothing.
    const auto pick = [&missing](QComboBox* box, std::optional<qint64> id, const char* what) {
        selectId(box, id);
        if (id && box->currentIndex() < 0)
            missing << QStringLiteral("%1 %2").arg(QString::fromLatin1(what)).arg(*id);
    };
    pick(beneficiary_, e.expenseForId(), "user");
    pick(contact_, e.contactId, "contact");
    // An expense without a location gets the first one on offer, as buildPayload() refuses to go
    // on without a location.
    if (e.locationId)
        pick(location_, e.locationId, "location");
    else if (location_->count() > 0)
        location_->setCurrentIndex(0);
    pick(category_, e.expenseCategoryId, "category"); // starts the sub-category load
    if (!e.paymentLines.isEmpty()) {
        expenseMethod_ = e.paymentLines.first().method;
        // Before the methods have arrived there is nothing to compare with, so the recorded method
        // is taken as it is. loadPaymentMethods() later checks it against the list through
        // expenseMethod_.
        paymentMethod_ = methodsLoaded_ ? chosenPaymentMethod(*expenseMethod_, methods_, paymentMethod_) : *expenseMethod_;
    }
    showPaymentMethods();
    retranslate();
    if (!missing.isEmpty())
        setError(S::of(this).expenseDialog_loadingError(S::of(this).expenseDialog_methodsNotListed(missing.join(QStringLiteral(", ")))));
}

// Fills the sub-category box for one category. The cell is shown when there are entries or the
// load failed, and stays hidden for a category that has none.
QCoro::Task<void> ExpenseFormBodyDesktop::loadSubCategories(qint64 categoryId)
{
    // Numbers the loads so that a late answer can be recognised. If the user picks category 5 and
    // then 8, the loads are 1 and 2; when the answer for 5 arrives, 1 no longer equals the counter
    // and it is dropped, even if it comes last.
    const int load = ++subCategoryLoad_;
    QPointer<ExpenseFormBodyDesktop> self(this);
    QList<ExpenseCategory> subs;
    bool failed = false;
    try {
        subs = co_await container_.read(expensecategoryRepositoryProvider).getSubCategories(categoryId);
    } catch (const std::exception& e) {
        failed = true;
        logger().error(QStringLiteral("Error loading sub-categories: ") + QString::fromUtf8(e.what()));
    }
    // Only the answer for the category chosen now counts.
    if (!self || load != subCategoryLoad_)
        co_return;
    subCategory_->clear();
    if (failed || subs.isEmpty()) {
        subCategoryCell_->setVisible(failed);
        if (failed)
            subCategory_->setPlaceholderText(S::of(this).common_error());
        co_return;
    }
    for (const ExpenseCategory& c : subs)
        subCategory_->addItem(c.name, QVariant::fromValue(c.id));
    // Starts from no choice, so that a sub-category is not preselected by its place in the list.
    // The recorded one is chosen below if the category is still the expense's own; after a switch
    // to another category the user has to pick.
    subCategory_->setCurrentIndex(-1);
    if (expense_ && expense_->expenseCategoryId == categoryId)
        selectId(subCategory_, expense_->expenseSubCategoryId);
    if (subCategory_->currentIndex() < 0)
        subCategory_->setCurrentIndex(-1);
    subCategoryCell_->show();
}

// Checks the form and returns the record to send, or nothing with the reason on show. An earlier
// error is cleared first, so a corrected form does not keep the old message.
std::optional<QJsonObject> ExpenseFormBodyDesktop::buildPayload()
{
    const S& s = S::of(this);
    setError(QString());
    const double amount = Formatters::parseDecimal(amount_->text()).value_or(0.0);
    // Written as a negated comparison so that it turns away NaN as well as zero and negative
    // amounts. Text that cannot be parsed counts as 0.0 and ends here too.
    if (!(amount > 0)) {
        setError(s.addExpense_validation_amountRequired());
        return std::nullopt;
    }
    const std::optional<qint64> beneficiary = chosenId(beneficiary_);
    const std::optional<qint64> location = chosenId(location_);
    // A location is needed in each case, an employee only as beneficiaryNeeded() says. Both gaps
    // share one message.
    if ((beneficiaryNeeded() && !beneficiary) || !location) {
        setError(s.expenseDialog_validation_beneficiary());
        return std::nullopt;
    }
    QJsonObject p;
    p.insert(QStringLiteral("location_id"), double(*location));
    p.insert(QStringLiteral("transaction_date"), date_->value().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The hidden state of the cell decides whether its choice counts. After a failed load the cell
    // is visible but its box is empty, so chosenId() yields nothing there either.
    insertExpenseCategoryKeys(p, chosenId(category_), subCategoryCell_->isHidden() ? std::nullopt : chosenId(subCategory_));
    p.insert(QStringLiteral("final_total"), amount);
    // The employee, reference, notes and contact are optional: an empty one leaves its key out of
    // the record instead of sending null or an empty text.
    if (beneficiary)
        p.insert(QStringLiteral("expense_for"), double(*beneficiary));
    if (const QString ref = refNo_->text().trimmed(); !ref.isEmpty())
        p.insert(QStringLiteral("ref_no"), ref);
    if (const QString notes = notes_->toPlainText().trimmed(); !notes.isEmpty())
        p.insert(QStringLiteral("additional_notes"), notes);
    if (const std::optional<qint64> contact = chosenId(contact_))
        p.insert(QStringLiteral("contact_id"), double(*contact));
    p.insert(QStringLiteral("is_refund"), refund_->isChecked() ? 1 : 0);
    // The recurrence keys are sent only with the box ticked. An empty interval becomes 1 and an
    // empty unit "days", whereas an empty repetition count drops its key; a typed 0 is a valid
    // number and is sent as 0.
    if (recurring_->isChecked()) {
        p.insert(QStringLiteral("is_recurring"), 1);
        bool intervalOk = false;
        const int interval = interval_->text().trimmed().toInt(&intervalOk);
        p.insert(QStringLiteral("recur_interval"), intervalOk ? interval : 1);
        const QString unit = intervalType_->currentData().toString();
        p.insert(QStringLiteral("recur_interval_type"), unit.isEmpty() ? QStringLiteral("days") : unit);
        bool repeatOk = false;
        const int repetitions = repetitions_->text().trimmed().toInt(&repeatOk);
        if (repeatOk)
            p.insert(QStringLiteral("recur_repetitions"), repetitions);
    }
    // One payment line carries the whole amount, so the payment equals the total: 12.50 gives a
    // final_total and a payment amount of 12.5 each.
    p.insert(QStringLiteral("payment"),
             QJsonArray{QJsonObject{{QStringLiteral("amount"), amount}, {QStringLiteral("method"), paymentMethod_}}});
    return p;
}

// Ignores a second click while a save is running. The payload is complete before the form is
// locked, so nothing that happens to the controls during the wait reaches the request.
QCoro::Task<void> ExpenseFormBodyDesktop::saveExpense()
{
    if (saving_)
        co_return;
    const std::optional<QJsonObject> payload = buildPayload();
    if (!payload)
        co_return;
    setSaving(true);
    QPointer<ExpenseFormBodyDesktop> self(this);
    QString failure;
    // Success is recorded separately from the message, so that an exception without text is still
    // handled as a failure.
    bool done = false;
    try {
        co_await container_.read(expenseRepositoryProvider).updateExpense(expenseId_, *payload);
        done = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("[ExpenseForm] Save failed: ") + failure);
    }
    if (!self)
        co_return;
    // Unlocked before the outcome is reported, so that a receiver of saved() finds the form in its
    // normal state and a failed save can be corrected and repeated.
    setSaving(false);
    if (done) {
        Q_EMIT saved();
        co_return;
    }
    // Cuts the first "Exception: " (11 characters) out of the message, so "Exception: No
    // connection" is shown as "No connection". Later occurrences stay.
    const qsizetype at = failure.indexOf(QStringLiteral("Exception: "));
    if (at >= 0)
        failure.remove(at, 11);
    setError(S::of(this).expenseDialog_saveError(failure));
}

#include "moc_expense_form_body_desktop.cpp"
