#pragma once

#include "features/cash_register/views/register_dialog_base.h"

// The signed-in user's current shift: who, since when, the receipts and
// payments so far and the cash that should be in the drawer, with Print.
class CashRegisterDetailsDialogDesktop : public RegisterDialogBase
{
    Q_OBJECT
public:
    explicit CashRegisterDetailsDialogDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    QPushButton* closeButton() const { return close_; }

protected:
    void setBusy(bool busy) override;
    void printFailed(const QString& error) override;

private:
    QPushButton* close_;
};

// Opens the details dialog of the signed-in user's current shift and waits until it is closed.
void openRegisterDetailsDialog(ProviderContainer& container, QWidget* parent);
