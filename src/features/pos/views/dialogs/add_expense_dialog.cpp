/*
 * Builds the form that records an expense for one location and sends it through the expense
 * repository. Categories and contacts come from listened providers, payment methods from a single
 * request started after construction; each fills its own box, and a stacked page shows whether
 * that box is loading, ready or, for the first two, failed. Saving runs from saveExpense, which
 * validates and locks the form, through expenseMap to the runSave coroutine, which either unlocks
 * the form with a message or accepts the dialog. Both coroutines can outlive a wait during which
 * the dialog is destroyed, so they touch it afterwards only through a QPointer that they check
 * first.
 */
#include "features/pos/views/dialogs/add_expense_dialog.h"

#include "core/forms/form_footer.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/utils/app_exception.h"
#include "core/utils/formatters.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "features/payment_methods/repositories/payment_methods_repository.h"
#include "features/pos/views/dialogs/form_dialog_frame.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using posview::fieldLabel;

QLabel* redText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #d13438;"));
    return label;
}

// A field's label above it; the stack shows a progress ring, the field or a red error.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The stretch sits above the label, so spare height in a row goes there and the label stays
    // directly over its field. With the bottom alignment in the grid, the fields of one row line
    // up even when their labels differ in height.
    column->addStretch();
    QLabel* l = fieldLabel(label, box);
    l->setBuddy(field);
    column->addWidget(l);
    column->addWidget(field);
    return box;
}

// Page numbers are fixed by the order of the addWidget calls: 0 the ring, 1 the field, 2 the
// error. Callers switch by these numbers, so the order must not change. With a null error there is
// no page 2, and a caller has to report failure elsewhere, as loadPaymentMethods does.
QStackedWidget* loadingStack(QWidget* field, QLabel* error, QWidget* parent)
{
    auto* stack = new QStackedWidget(parent);
    auto* ringBox = new QWidget(stack);
    auto* ringRow = new QHBoxLayout(ringBox);
    ringRow->setContentsMargins(0, 0, 0, 0);
    ringRow->addWidget(new ProgressRing(ringBox, 20));
    ringRow->addStretch();
    stack->addWidget(ringBox); // 0: loading
    stack->addWidget(field);   // 1: ready
    if (error)
        stack->addWidget(error); // 2: failed
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is that of the field on every page, so the rows below do not move when the ring
    // gives way to the field.
    stack->setFixedHeight(field->sizeHint().height());
    return stack;
}

// Only an AppException gets the "Exception: " prefix and its own message; any other exception
// gives its what() text unchanged, read as UTF-8.
QString errorMessage(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// The test is written as not greater than 0 so that NaN is refused as well, since every comparison
// with NaN is false. "12,50" gives 12.5; "0.00" and an empty box give nothing.
std::optional<double> AddExpenseDialog::amountOf(const QString& text)
{
    const std::optional<double> v = Formatters::parseDecimal(text);
    if (!v || !(*v > 0))
        return std::nullopt;
    return v;
}

// The current key wins while it is still offered, then "cash", then the first entry. With the
// current key "card" and the methods "bank" and "cash" the result is "cash"; with only "bank" and
// "cheque" it is "bank".
QString AddExpenseDialog::chosenMethod(const QString& current, const QList<QPair<QString, QString>>& methods)
{
    if (methods.isEmpty())
        return current;
    for (const auto& m : methods)
        if (m.first == current)
            return current;
    for (const auto& m : methods)
        if (m.first == QLatin1String("cash"))
            return m.first;
    return methods.first().first;
}

AddExpenseDialog::AddExpenseDialog(ProviderContainer& container, int locationId, QWidget* parent)
    : QDialog(parent), container_(container), locationId_(locationId), transactionDate_(QDateTime::currentDateTime())
{
    const S& s = S::of(parent ? parent : this);
    const FormDialogFrame frame = formDialogFrame(
        *this, {.objectName = QStringLiteral("addExpenseDialog"), .title = s.addExpense_title(), .minimumWidth = 480,
                .maximumWidth = 550, .horizontalSpacing = 12, .verticalSpacing = 14});
    QVBoxLayout* column = frame.column;
    QScrollArea* scroll = frame.scroll;
    QWidget* body = frame.body;
    QGridLayout* grid = frame.grid;
    // Shares of the width: 2 and 3 on every row, as ten columns.
    for (int c = 0; c < 10; ++c)
        grid->setColumnStretch(c, 1);

    amount_ = new QLineEdit(body);
    amount_->setObjectName(QStringLiteral("expenseAmountBox"));
    amount_->setPlaceholderText(QStringLiteral("0.00"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Typing is limited to digits, one optional point or comma and at most two decimals: "12,50"
    // can be typed, "12.505" cannot. An empty box and a lone "." also match, so amountOf still has
    // to judge the text on saving.
    amount_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*[\\.,]?\\d{0,2}$")), amount_));

    category_ = new QComboBox(body);
    category_->setObjectName(QStringLiteral("expenseCategoryBox"));
    category_->setPlaceholderText(s.addExpense_categoryPlaceholder());
    categoryError_ = redText(s.addExpense_error_loadingCategories(), body);
    categoryStack_ = loadingStack(category_, categoryError_, body);
    // activated fires only for a choice by the user, so the index changes made in applyCategories
    // do not overwrite selectedCategory_. The index is valid for categories_ because the box is
    // filled from that list in the same order.
    connect(category_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < categories_.size())
            selectedCategory_ = categories_.at(index);
    });

    date_ = new CustomDatePicker(QString(), transactionDate_, QStringLiteral("dd/MM/yyyy"), std::nullopt, body);
    date_->setObjectName(QStringLiteral("expenseDatePicker"));
    // The form's own bold label stands above it, as above the other fields.
    if (auto* caption = date_->findChild<QLabel*>(QStringLiteral("fieldLabel")))
        caption->hide();
    connect(date_, &CustomDatePicker::changed, this, [this](const QDateTime& picked) {
        // The day is the user's; the time stays the one the dialog opened with.
        transactionDate_ = QDateTime(picked.date(), transactionDate_.time());
    });

    refNo_ = new QLineEdit(body);
    refNo_->setObjectName(QStringLiteral("expenseRefNoBox"));
    refNo_->setPlaceholderText(s.addExpense_refNoPlaceholder());

    beneficiary_ = new QLineEdit(body);
    beneficiary_->setObjectName(QStringLiteral("expenseBeneficiaryBox"));
    beneficiary_->setPlaceholderText(s.addExpense_beneficiaryPlaceholder());
    beneficiaryNames_ = new QStringListModel(this);
    auto* completer = new QCompleter(beneficiaryNames_, beneficiary_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    beneficiary_->setCompleter(completer);
    // A picked suggestion leaves only the contact's name in the box.
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& shown) {
        // The last " (" is the cut, because applyContacts appends the mobile number at the end and
        // a name may hold brackets itself: "Ana (Shop) (555)" leaves "Ana (Shop)".
        const qsizetype cut = shown.lastIndexOf(QStringLiteral(" ("));
        const QString name = cut >= 0 ? shown.left(cut) : shown;
        // The line edit writes the whole suggestion into itself on the same activation. Waiting
        // for the next turn of the event loop lets this text come last, and the QPointer covers a
        // box destroyed in between. The placeholder for a contact without a name is no name, so it
        // leaves the box empty.
        QTimer::singleShot(0, beneficiary_, [box = QPointer<QLineEdit>(beneficiary_), name, unknown = S::of(this).addExpense_unknownContact()] {
            if (box)
                box->setText(name == unknown ? QString() : name);
        });
    });
    beneficiaryError_ = redText(s.addExpense_error_loadingContacts(), body);
    beneficiaryStack_ = loadingStack(beneficiary_, beneficiaryError_, body);

    method_ = new QComboBox(body);
    method_->setObjectName(QStringLiteral("expenseMethodBox"));
    methodStack_ = loadingStack(method_, nullptr, body);
    // Shows the box until loadPaymentMethods runs and switches to the ring.
    methodStack_->setCurrentIndex(1);
    connect(method_, &QComboBox::activated, this, [this](int index) {
        // The item's data holds the method's key, which is what gets sent; the visible text is
        // only its label.
        if (index >= 0)
            paymentMethod_ = method_->itemData(index).toString();
    });

    notes_ = new QPlainTextEdit(body);
    notes_->setObjectName(QStringLiteral("expenseNotesBox"));
    notes_->setTabChangesFocus(true);
    // Room for three lines, the document margin above and below, and 8 pixels for the frame. With
    // a line spacing of 16 and a margin of 4 this is 48 + 8 + 8 = 64.
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 2 * int(notes_->document()->documentMargin()) + 8);

    // Every row adds up to the ten columns: 4 + 6 here, 6 + 4 in the next two rows, and the notes
    // and the error line take all ten.
    grid->addWidget(labelled(s.addExpense_amountLabel(), amount_, body), 0, 0, 1, 4, Qt::AlignBottom);
    grid->addWidget(labelled(s.addExpense_categoryLabel(), categoryStack_, body), 0, 4, 1, 6, Qt::AlignBottom);
    grid->addWidget(labelled(s.addExpense_dateLabel(), date_, body), 1, 0, 1, 6, Qt::AlignBottom);
    grid->addWidget(labelled(s.addExpense_refNoLabel(), refNo_, body), 1, 6, 1, 4, Qt::AlignBottom);
    grid->addWidget(labelled(s.addExpense_beneficiaryLabel(), beneficiaryStack_, body), 2, 0, 1, 6, Qt::AlignBottom);
    grid->addWidget(labelled(s.addExpense_paymentMethodLabel(), methodStack_, body), 2, 6, 1, 4, Qt::AlignBottom);
    grid->addWidget(labelled(s.addExpense_notesLabel(), notes_, body), 3, 0, 1, 10);
    error_ = redText(QString(), body);
    error_->setObjectName(QStringLiteral("expenseError"));
    error_->hide();
    grid->addWidget(error_, 4, 0, 1, 10);
    // The empty row 5 takes the spare height, so the fields keep together at the top.
    grid->setRowStretch(5, 1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    footer_ = new FormFooter(this, column, {.ring = 16, .submitMinWidth = 0});
    footer_->setTexts(s.common_cancel(), s.addExpense_saveButton());
    cancel_ = footer_->cancelButton();
    cancel_->setObjectName(QStringLiteral("expenseCancel"));
    save_ = footer_->submitButton();
    save_->setObjectName(QStringLiteral("expenseSave"));
    connect(footer_, &FormFooter::submitPressed, this, &AddExpenseDialog::saveExpense);

    // Each call places its second widget right after the first, so the chain has to be built from
    // front to back.
    setTabOrder(amount_, category_);
    setTabOrder(category_, date_->button());
    setTabOrder(date_->button(), refNo_);
    setTabOrder(refNo_, beneficiary_);
    setTabOrder(beneficiary_, method_);
    setTabOrder(method_, notes_);
    footer_->setFirstFocus(amount_);
    amount_->setFocus();
    // Runs once the layout is filled, since the size hint depends on it. A taller form is held to
    // 560 and scrolls.
    resize(540, qMin(560, sizeHint().height()));

    // Watched while the dialog lives; each opening reads them afresh.
    categoryStack_->setCurrentIndex(0);
    container_.listen(flatExpenseCategoriesProvider, this,
                      std::function<void(FetchNotifier<QList<ExpenseCategory>>&)>(
                          [this](FetchNotifier<QList<ExpenseCategory>>&) { applyCategories(); }),
                      true);
    beneficiaryStack_->setCurrentIndex(0);
    // The provider is keyed by location; applyContacts has to read it with the same locationId_ to
    // see the list that is listened to here.
    container_.listen(customerListProviderFamily(locationId_), this,
                      std::function<void(ContactListNotifier&)>([this](ContactListNotifier&) { applyContacts(); }), true);
    // Deferred to the event loop, so the request starts after the constructor has returned.
    QTimer::singleShot(0, this, &AddExpenseDialog::loadPaymentMethods);
    fitToScreen(this);
}

// Rebuilds the box from the provider's present state and picks the stack page to match: data,
// error, or otherwise loading.
void AddExpenseDialog::applyCategories()
{
    const AsyncValue<QList<ExpenseCategory>>& v = container_.read(flatExpenseCategoriesProvider).state();
    if (v.isData()) {
        categories_ = v.value();
        category_->clear();
        for (const ExpenseCategory& c : categories_)
            category_->addItem(c.name, c.id);
        // A combo box selects the first item added to it when empty. Resetting to -1 shows the
        // placeholder, so no category looks chosen that the user did not choose.
        category_->setCurrentIndex(-1);
        // The chosen category is found again by id, because a new list may hold it at another
        // position.
        if (selectedCategory_)
            for (qsizetype i = 0; i < categories_.size(); ++i)
                if (categories_.at(i).id == selectedCategory_->id)
                    category_->setCurrentIndex(int(i));
        categoryStack_->setCurrentIndex(1);
    } else if (v.hasError()) {
        categoryStack_->setCurrentIndex(2);
    } else {
        categoryStack_->setCurrentIndex(0);
    }
}

// Turns contacts into suggestions of the form "name (mobile)", with a text in place of either part
// when it is missing or empty. The handler of the completer undoes this form, so the " ("
// separator and the unknown-contact text must stay the same in both places.
void AddExpenseDialog::applyContacts()
{
    const AsyncValue<QList<Contact>>& v = container_.read(customerListProviderFamily(locationId_)).state();
    if (v.isData()) {
        const S& s = S::of(this);
        QStringList shown;
        for (const Contact& c : v.value()) {
            const QString name = c.name && !c.name->isEmpty() ? *c.name : s.addExpense_unknownContact();
            const QString mobile = c.hasMobile() && !c.mobileText().isEmpty() ? c.mobileText() : s.addExpense_noMobile();
            shown << name + QStringLiteral(" (") + mobile + QStringLiteral(")");
        }
        beneficiaryNames_->setStringList(shown);
        beneficiaryStack_->setCurrentIndex(1);
    } else if (v.hasError()) {
        beneficiaryStack_->setCurrentIndex(2);
    } else {
        beneficiaryStack_->setCurrentIndex(0);
    }
}

// Fetches the methods and fills the box, keeping the current choice when chosenMethod allows it.
// The stack has no error page here, so a failure brings the box back as it was and goes to the
// form's error line.
void AddExpenseDialog::loadPaymentMethods()
{
    loadingMethods_ = true;
    methodStack_->setCurrentIndex(0);
    QPointer<AddExpenseDialog> self(this);
    ProviderContainer* c = &container_;
    // The lambda captures nothing and takes its values as parameters, because parameters are
    // copied into the coroutine's frame while captures would vanish with this temporary lambda at
    // the first suspension.
    calls_.start([](QPointer<AddExpenseDialog> self, ProviderContainer* c) -> QCoro::Task<void> {
        std::optional<PaymentMethodMap> methods;
        QString failure;
        try {
            methods = co_await c->read(paymentMethodsRepositoryProvider).getPaymentMethods();
        } catch (const std::exception& e) {
            failure = errorMessage(e);
        }
        // The dialog may have been destroyed during the wait; nothing of it may be touched before
        // this check.
        if (!self)
            co_return;
        self->loadingMethods_ = false;
        self->methodStack_->setCurrentIndex(1);
        if (!methods) {
            logger().error(QStringLiteral("Error loading payment methods for expense: ") + failure);
            self->setMessage(S::of(self).addExpense_error_loadingPaymentMethods(failure));
            co_return;
        }
        self->paymentMethods_.clear();
        for (const auto& [key, label] : *methods)
            self->paymentMethods_.append({key, label});
        // Chosen before the box is refilled, so the matching entry can then be selected by its
        // key. For an empty list the key stays as it was and findData gives -1, which selects
        // nothing.
        self->paymentMethod_ = chosenMethod(self->paymentMethod_, self->paymentMethods_);
        self->method_->clear();
        for (const auto& [key, label] : self->paymentMethods_)
            self->method_->addItem(label, key);
        self->method_->setCurrentIndex(self->method_->findData(self->paymentMethod_));
    }(self, c));
}

// Does not depend on visibility alone, since isVisible() is false for every child until the dialog
// itself is shown. A cleared message has empty text and so gives an empty string.
QString AddExpenseDialog::errorText() const { return error_->isVisible() || !error_->text().isEmpty() ? error_->text() : QString(); }

void AddExpenseDialog::setTransactionDate(const QDateTime& value)
{
    // Stored before the picker is set: should the picker report the change, its handler joins the
    // picked day with transactionDate_.time(), which is then already the new time.
    transactionDate_ = value;
    date_->setValue(value);
}

// No value clears the text and hides the line; a value shows it.
void AddExpenseDialog::setMessage(const std::optional<QString>& message)
{
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
}

// Text fields become read-only, so their content can still be selected and copied, while the boxes
// and the date picker are disabled. runSave must call this with false on completion, or the form
// stays locked.
void AddExpenseDialog::setSaving(bool saving)
{
    saving_ = saving;
    amount_->setReadOnly(saving);
    refNo_->setReadOnly(saving);
    notes_->setReadOnly(saving);
    beneficiary_->setReadOnly(saving);
    category_->setEnabled(!saving);
    method_->setEnabled(!saving);
    date_->setEnabled(!saving);
    footer_->setBusy(saving);
}

// The amount goes in twice, as the total and as the one payment, so the expense is sent as fully
// paid: 12.5 with "cash" gives final_total 12.5 and payment [{amount 12.5, method "cash"}].
// Category, reference and notes are left out when absent; text of spaces alone counts as absent
// after trimming.
QJsonObject AddExpenseDialog::expenseMap(double amount) const
{
    QJsonObject map;
    map.insert(QStringLiteral("location_id"), locationId_);
    map.insert(QStringLiteral("transaction_date"), transactionDate_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (selectedCategory_)
        insertExpenseCategoryKeys(map, *selectedCategory_);
    map.insert(QStringLiteral("final_total"), amount);
    const QString ref = refNo_->text().trimmed();
    if (!ref.isEmpty())
        map.insert(QStringLiteral("ref_no"), ref);
    const QString notes = notes_->toPlainText().trimmed();
    if (!notes.isEmpty())
        map.insert(QStringLiteral("additional_notes"), notes);
    map.insert(QStringLiteral("payment"),
               QJsonArray{QJsonObject{{QStringLiteral("amount"), amount}, {QStringLiteral("method"), paymentMethod_}}});
    return map;
}

void AddExpenseDialog::saveExpense()
{
    // A second press while a save is running must not create a second expense.
    if (saving_)
        return;
    // Whatever the focused field does on losing focus happens before its value is read below.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    setMessage(std::nullopt);
    const S& s = S::of(this);
    const std::optional<double> amount = amountOf(amount_->text());
    if (!amount) {
        setMessage(s.addExpense_validation_amountRequired());
        return;
    }
    if (!transactionDate_.isValid()) {
        setMessage(s.addExpense_validation_dateRequired());
        return;
    }
    // Locked before the coroutine starts, so saving_ is already set when control returns to the
    // event loop. Both validations come first, as their early returns would otherwise leave the
    // form locked.
    setSaving(true);
    const QJsonObject map = expenseMap(*amount);
    logger().info(QStringLiteral("Sending Expense Data: ")
                  + QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact)));
    calls_.start(runSave(map));
}

// The map is taken by value and so lives in the coroutine's frame for the whole wait. The outcome
// is gathered in locals first, and applied only if the dialog still exists.
QCoro::Task<void> AddExpenseDialog::runSave(QJsonObject map)
{
    QPointer<AddExpenseDialog> self(this);
    ProviderContainer* c = &container_;
    std::optional<QString> failure;
    bool keptForLater = false;
    try {
        const Expense saved = co_await c->read(expenseRepositoryProvider).createExpense(map);
        keptForLater = saved.pendingSync;
    } catch (const std::exception& e) {
        failure = errorMessage(e);
    }
    if (!self)
        co_return;
    self->setSaving(false);
    if (failure) {
        self->setMessage(S::of(self).addExpense_error_failedToAdd(*failure));
        co_return;
    }
    // Set before accept(), which ends the dialog and lets its opener read keptForLater().
    self->keptForLater_ = keptForLater;
    self->accept();
}

#include "moc_add_expense_dialog.cpp"
