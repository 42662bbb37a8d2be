/*
 * Builds the details dialog around the content area and print button it gets from its base class,
 * adding a title and a Close button. The constructor lays everything out and only then starts
 * loading; the overrides adapt the busy state and the print error to this dialog's widgets.
 */
#include "features/cash_register/views/cash_register_details_dialog_desktop.h"

#include "core/widgets/font_scale.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CashRegisterDetailsDialogDesktop::CashRegisterDetailsDialogDesktop(ProviderContainer& container, QWidget* parent)
    : RegisterDialogBase(container, parent)
{
    const S& s = S::of(this);
    setObjectName(QStringLiteral("CashRegisterDetailsDialogDesktop"));
    setWindowTitle(s.cashRegisterDetails_title());
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(s.cashRegisterDetails_title(), this);
    QFont f = title->font();
    f = scaledFont(f, 1.3);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addLayout(content_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    print_->setText(s.common_print());
    buttons->addWidget(print_);
    close_ = new QPushButton(s.common_close(), this);
    close_->setDefault(true);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because setBusy() dereferences close_, which holds no valid pointer until the
    // button has been created.
    load(QStringLiteral("Dollar"), true);
}

void CashRegisterDetailsDialogDesktop::setBusy(bool busy)
{
    RegisterDialogBase::setBusy(busy);
    // While busy the Close button is disabled and the print button shows an ellipsis in place of
    // its text.
    close_->setEnabled(!busy);
    print_->setText(busy ? QStringLiteral("\u2026") : S::of(this).common_print());
}

void CashRegisterDetailsDialogDesktop::printFailed(const QString& error)
{
    const S& s = S::of(this);
    showInfoBar(this, s.common_error(), s.common_error() + QStringLiteral(": ") + error, InfoBarSeverity::error);
}

void openRegisterDetailsDialog(ProviderContainer& container, QWidget* parent)
{
    // The dialog lives on the stack; exec() runs a nested event loop until it is closed.
    CashRegisterDetailsDialogDesktop dialog(container, parent);
    dialog.exec();
}

#include "moc_cash_register_details_dialog_desktop.cpp"
