#pragma once

#include "core/providers/provider_container.h"

#include <QDialog>

class ExpenseFormBodyDesktop;
class QLabel;

// "Edit Expense": the expense form in a dialog at most 600 pixels wide.
// Accepted after a save (also one only queued), rejected by Cancel; a click
// outside does not close it.
class AddEditExpenseDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    AddEditExpenseDialogDesktop(ProviderContainer& container, qint64 id, QWidget* parent = nullptr);

    ExpenseFormBodyDesktop* form() const { return form_; }

private:
    void retranslate();

    ExpenseFormBodyDesktop* form_ = nullptr;
    QLabel* title_ = nullptr;
};
