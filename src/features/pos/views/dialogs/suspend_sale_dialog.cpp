/*
 * Builds a one-line question whose submit signal simply accepts the dialog. Nothing is suspended
 * here: the caller checks the dialog's result and then reads the text through reference().
 */
#include "features/pos/views/dialogs/suspend_sale_dialog.h"

#include "core/forms/form_footer.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/font_scale.h"
#include "generated/l10n/s.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SuspendSaleDialog::SuspendSaleDialog(QWidget* parent) : QDialog(parent)
{
    const S& s = S::of(this);
    setObjectName(QStringLiteral("suspendDialog"));
    setWindowTitle(s.pos_suspendDialogTitle());
    setModal(true);
    setMaximumWidth(368);
    resize(368, 150);
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    // Works on a copy of the label's font, since a widget's font changes only through setFont; the
    // bold face is then enlarged by a factor of 1.2.
    QFont f = heading->font();
    f.setBold(true);
    f = scaledFont(f, 1.2);
    heading->setFont(f);
    column->addWidget(heading);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("answerBox"));
    box_->setPlaceholderText(s.pos_suspendDialogPlaceholder());
    column->addWidget(box_);
    column->addStretch();
    auto* footer = new FormFooter(this, column, {.submitMinWidth = 0});
    footer->setTexts(s.common_cancel(), s.suspendButton());
    QPushButton* cancel = footer->cancelButton();
    cancel->setObjectName(QStringLiteral("suspendCancelButton"));
    suspend_ = footer->submitButton();
    suspend_->setObjectName(QStringLiteral("suspendConfirmButton"));
    connect(footer, &FormFooter::submitPressed, this, &QDialog::accept);
    footer->setFirstFocus(box_);
    box_->setFocus();
    fitToScreen(this);
}

// Gives the text as typed, with any spaces around it. It also returns text after a cancel, so the
// result of the dialog must be checked first.
QString SuspendSaleDialog::reference() const { return box_->text(); }

#include "moc_suspend_sale_dialog.cpp"
