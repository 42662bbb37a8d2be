/*
 * Wraps the desktop expense form in a modal dialog whose result comes from the form's own signals.
 */
#include "features/expenses/views/add_edit_expense_dialog_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/widgets/dialog_fit.h"
#include "features/expenses/views/expense_form_body_desktop.h"
#include "generated/l10n/s.h"

#include <QLabel>
#include <QVBoxLayout>

AddEditExpenseDialogDesktop::AddEditExpenseDialogDesktop(ProviderContainer& container, qint64 id, QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    setMaximumWidth(600);
    setMinimumWidth(560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    column->addWidget(title_);
    // The dialog is the form's Qt parent and deletes it, so the pointer form() hands out is valid
    // only while the dialog lives.
    form_ = new ExpenseFormBodyDesktop(container, id, this);
    column->addWidget(form_, 1);
    connect(form_, &ExpenseFormBodyDesktop::saved, this, &QDialog::accept);
    connect(form_, &ExpenseFormBodyDesktop::cancelled, this, &QDialog::reject);
    // Sets the texts for the current language; the callback registered next repeats this when the
    // language changes.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    fitToScreen(this);
}

void AddEditExpenseDialogDesktop::retranslate()
{
    setWindowTitle(S::of(this).expenseDialog_editTitle());
    // Reading the title back keeps the label and the title bar identical.
    title_->setText(windowTitle());
}

#include "moc_add_edit_expense_dialog_desktop.cpp"
