#include "features/pos/views/dialogs/suspend_sale_dialog.h"

#include "core/widgets/dialog_fit.h"
#include "core/widgets/font_scale.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SuspendSaleDialog::SuspendSaleDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("suspendDialog"));
    setWindowTitle(QStringLiteral("Suspend Sale"));
    setModal(true);
    setMaximumWidth(368);
    resize(368, 150);
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    QFont f = heading->font();
    f.setBold(true);
    f = scaledFont(f, 1.2);
    heading->setFont(f);
    column->addWidget(heading);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("answerBox"));
    box_->setPlaceholderText(QStringLiteral("Enter a reference name (e.g., Customer Name)"));
    column->addWidget(box_);
    column->addStretch();
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("suspendCancelButton"));
    cancel->setAutoDefault(false);
    suspend_ = buttons->addButton(QStringLiteral("Suspend"), QDialogButtonBox::AcceptRole);
    suspend_->setObjectName(QStringLiteral("suspendConfirmButton"));
    suspend_->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(suspend_, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(buttons);
    setTabOrder(box_, cancel);
    setTabOrder(cancel, suspend_);
    box_->setFocus();
    fitToScreen(this);
}

QString SuspendSaleDialog::reference() const { return box_->text(); }

#include "moc_suspend_sale_dialog.cpp"
