/*
 * Builds the dialog that adds or edits one expense category and sends it to the repository. The
 * constructor creates the fields, fills them from the given category and starts keepOwnParent()
 * when that category has a parent. The parent list arrives separately through a provider, so
 * renderParents() can run several times and in either order with that lookup; it rebuilds the box
 * from the state at hand and keeps the choice made so far. On save, submitForm() takes its values
 * from requestMap(), waits for the repository and then either accepts the dialog or shows the
 * reason and lets the user try again.
 */
#include "features/expenses/views/expense_category_form_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_title.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/expenses/providers/expense_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ExpenseCategoryFormScreenDesktop::ExpenseCategoryFormScreenDesktop(ProviderContainer& container,
                                                                   std::optional<ExpenseCategory> category, QWidget* parent)
    : QDialog(parent), container_(container), category_(std::move(category))
{
    setMinimumWidth(380);
    setMaximumWidth(520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    // A dialog's own title, not a screen's: it leaves the form the room.
    title_ = dialogTitleLabel(QString(), this);
    column->addWidget(title_);
    name_ = new CustomTextFormBox(QString(), [this](const QString& t) -> std::optional<QString> {
        // A name of blanks only is no name: the server would refuse it.
        if (t.trimmed().isEmpty())
            return S::of(this).common_validation_required();
        return std::nullopt;
    }, 1, this);
    code_ = new CustomTextFormBox(QString(), {}, 1, this);
    asSub_ = new QCheckBox(this);
    parentLabel_ = new QLabel(this);
    parentBox_ = new QComboBox(this);
    parentState_ = new QLabel(this);
    parentState_->setWordWrap(true);
    error_ = new QLabel(this);
    error_->setProperty("role", "error");
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(name_);
    column->addWidget(code_);
    column->addWidget(asSub_);
    column->addWidget(parentLabel_);
    column->addWidget(parentBox_);
    column->addWidget(parentState_);
    column->addStretch(1);
    column->addWidget(error_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(this);
    save_ = new QPushButton(this);
    save_->setProperty("accent", true);
    save_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    // The fields are filled before the toggled signal is connected, so setting the check box does
    // not run renderParents() here; retranslate() does that once at the end of the setup.
    if (category_) {
        name_->setText(category_->name);
        code_->setText(category_->code.value_or(QString()));
        asSub_->setChecked(category_->parentId.has_value());
    }
    connect(asSub_, &QCheckBox::toggled, this, [this] { renderParents(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { submitForm(); });
    container_.listen<FetchNotifier<QList<ExpenseCategory>>>(parentExpenseCategoriesProvider, this,
                                                             [this](FetchNotifier<QList<ExpenseCategory>>&) { renderParents(); });
    // Started after the widgets exist, because the coroutine runs at once up to its first real
    // wait and may reach renderParents() before it returns. The returned task is dropped, which
    // does not stop the coroutine.
    if (category_ && category_->parentId)
        keepOwnParent(*category_->parentId);

    ProviderContainer* c = &container_;
    // Both states are read each time the callback runs, so a switch to touch mode while the dialog
    // is open is taken into account.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    fitToScreen(this);
}

void ExpenseCategoryFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(category_ ? s.expenseCategories_form_editTitle() : s.expenseCategories_form_addTitle());
    title_->setText(windowTitle());
    const std::pair<CustomTextFormBox*, QString> fields[] = {{name_, s.expenseCategories_form_nameLabel()},
                                                             {code_, s.expenseCategories_form_codeLabel()}};
    for (const auto& [box, label] : fields) {
        // The caption is found by its object name among the direct children of the box; a box
        // without one just keeps its look.
        if (auto* caption = box->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
            caption->setText(label);
        // Validating again renews a message on show in the new language. Boxes without a message
        // are skipped, so a language change does not raise an error on a name not yet entered.
        if (box->errorText())
            box->validate();
    }
    asSub_->setText(s.expenseCategories_form_addAsSubCategory());
    parentLabel_->setText(s.expenseCategories_form_parentCategoryLabel());
    parentBox_->setPlaceholderText(s.expenseCategories_form_selectParent());
    cancel_->setText(s.purchaseForm_cancelButton());
    // The form saves one category, not settings.
    save_->setText(s.common_save());
    renderParents();
}

// Looks up the edited category's parent. If the read fails or finds nothing, the members stay
// unset and renderParents() falls back on the parent id in the category's own copy. Example: the
// copy names parent -4, the row found has id 17, so 17 gets selected in the list.
QCoro::Task<void> ExpenseCategoryFormScreenDesktop::keepOwnParent(qint64 parentId)
{
    QPointer<ExpenseCategoryFormScreenDesktop> self(this);
    std::optional<ExpenseCategory> row;
    try {
        row = co_await container_.read(expensecategoryRepositoryProvider).getCategory(parentId);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseCategoryForm] Reading the parent failed: ") + QString::fromUtf8(e.what()));
    }
    if (!self || !row)
        co_return;
    // The copy the form was opened with may name its parent by the negated
    // local id it had before it was sent: the parent is chosen by the id it
    // has now, else the form would offer no parent and save a root.
    parentNow_ = row->id;
    if (row->parentId != std::nullopt)
        ownParent_ = row; // a root parent is among the choices already
    renderParents();
}

// Shows the parent row to match the check box and rebuilds the choices. With the box ticked,
// either the list or the status text is visible, not both. While no list is there the method
// returns early and leaves the combo box's items and choice untouched for the next run.
void ExpenseCategoryFormScreenDesktop::renderParents()
{
    const bool shown = asSub_->isChecked();
    parentLabel_->setVisible(shown);
    const auto& state = container_.read(parentExpenseCategoriesProvider).state();
    const QList<ExpenseCategory>* list = state.valueOrNull();
    parentsLoaded_ = list != nullptr;
    parentBox_->setVisible(shown && list);
    parentState_->setVisible(shown && !list);
    if (!list) {
        parentState_->setText(state.hasError() ? QStringLiteral("Error loading parents: ") + state.error() : QStringLiteral("…"));
        if (state.hasError())
            parentState_->setProperty("role", "error");
        return;
    }
    // The choice stays as it is when the list is shown again.
    const QVariant chosen = parentBox_->currentIndex() >= 0 ? parentBox_->currentData() : QVariant();
    // A parent that is itself a sub-category is missing from the list of roots, so it is put in
    // front. The edited category is left out, as it cannot be its own parent.
    QList<ExpenseCategory> choices;
    if (ownParent_)
        choices.append(*ownParent_);
    for (const ExpenseCategory& c : *list)
        if (!category_ || c.id != category_->id)
            choices.append(c);
    // Clearing and refilling would otherwise signal passing indexes to anyone listening to the
    // box.
    const QSignalBlocker block(parentBox_);
    parentBox_->clear();
    for (const ExpenseCategory& c : choices)
        parentBox_->addItem(c.name, QVariant::fromValue(c.id));
    // The order of preference is the choice in the box, the parent's id as looked up, then the id
    // in the copy. If none is listed the index is -1 and the placeholder shows. With an outdated
    // id -4, the first run selects nothing; after the lookup gives 17 the second run has no
    // earlier choice to respect and selects 17.
    int index = chosen.isValid() ? parentBox_->findData(chosen) : -1;
    if (index < 0 && parentNow_)
        index = parentBox_->findData(QVariant::fromValue(*parentNow_));
    if (index < 0 && category_ && category_->parentId)
        index = parentBox_->findData(QVariant::fromValue(*category_->parentId));
    parentBox_->setCurrentIndex(index);
}

std::optional<QJsonObject> ExpenseCategoryFormScreenDesktop::requestMap()
{
    if (!name_->validate())
        return std::nullopt;
    QJsonValue parent(QJsonValue::Null);
    // The box may still hold a choice after the check box was cleared, so both are tested. JSON
    // numbers are doubles, which hold whole ids exactly up to 2^53.
    if (asSub_->isChecked() && parentBox_->currentIndex() >= 0)
        parent = double(parentBox_->currentData().toLongLong());
    return QJsonObject{{QStringLiteral("name"), name_->text().trimmed()},
                       {QStringLiteral("code"), code_->text().trimmed()},
                       {QStringLiteral("parent_id"), parent}};
}

// Runs one save at a time: submitting_ turns away a second call while the first waits. The values
// are collected before the wait, so later typing does not change what is sent.
QCoro::Task<void> ExpenseCategoryFormScreenDesktop::submitForm()
{
    if (submitting_)
        co_return;
    const std::optional<QJsonObject> data = requestMap();
    if (!data)
        co_return;
    submitting_ = true;
    error_->hide();
    cancel_->setEnabled(false);
    save_->setEnabled(false);
    QPointer<ExpenseCategoryFormScreenDesktop> self(this);
    ExpenseCategoryRepository& repository = container_.read(expensecategoryRepositoryProvider);
    QString failure;
    bool done = false;
    try {
        if (category_)
            co_await repository.updateExpenseCategory(category_->id, *data);
        else
            co_await repository.createExpenseCategory(*data);
        done = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("[ExpenseCategoryForm] Save failed: ") + failure);
    }
    // Escape can still close the dialog during the save although the cancel button is disabled.
    // The dialog may then be gone, and no member may be touched.
    if (!self)
        co_return;
    submitting_ = false;
    if (done) {
        accept();
        co_return;
    }
    failure.remove(QStringLiteral("Exception: "));
    error_->setText(failure);
    error_->show();
    // The buttons come back on this path alone, since a successful save has already closed the
    // dialog.
    cancel_->setEnabled(true);
    save_->setEnabled(true);
}

#include "moc_expense_category_form_screen_desktop.cpp"
