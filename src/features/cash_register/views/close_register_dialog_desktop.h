#pragma once

#include "core/providers/task_scope.h"
#include "features/cash_register/views/register_dialog_base.h"

class FormFooter;
class QLineEdit;
class QPlainTextEdit;

// Where a cashier ends the shift: the running totals of the signed-in user's
// open register, the counted cash, card slips, cheques and a note; "Confirm &
// Close" closes the register through the register state. Works on the
// current open register only, never on one handed in.
class CloseRegisterDialogDesktop : public RegisterDialogBase
{
    Q_OBJECT
public:
    explicit CloseRegisterDialogDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    QLineEdit* amountField() const { return amount_; }
    QLineEdit* cardSlipsField() const { return cardSlips_; }
    QLineEdit* chequesField() const { return cheques_; }
    QPlainTextEdit* noteField() const { return note_; }
    QLabel* amountError() const { return amountError_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }
    bool isClosing() const { return closing_; }

protected:
    void figuresShown() override;
    void setBusy(bool busy) override;
    void printFailed(const QString& error) override;

private:
    bool validateForm();
    QCoro::Task<void> confirmClose();

    QLineEdit* amount_;
    QLabel* amountError_;
    QLabel* symbol_;
    QLineEdit* cardSlips_;
    QLineEdit* cheques_;
    QPlainTextEdit* note_;
    QWidget* form_;
    FormFooter* footer_;
    QPushButton* cancel_;
    QPushButton* confirm_;
    bool closing_ = false;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

// Opens the close dialog of the signed-in user's open register and waits until it is closed.
void openCloseRegisterDialog(ProviderContainer& container, QWidget* parent);
