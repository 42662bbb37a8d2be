#pragma once

#include "core/providers/provider_container.h"
#include "features/tax_rates/models/tax_rate.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class CustomTextFormBox;
class ProgressRing;
class QCheckBox;
class QPushButton;
class QLabel;
class TaxRateForm;

// Adds a tax rate or edits one, on the server (no connection, no change).
// Accepted after a save; a failure keeps the input on screen.
class TaxRateFormScreenDesktop : public QDialog
{
    Q_OBJECT
public:
    TaxRateFormScreenDesktop(ProviderContainer& container, std::optional<TaxRate> rate, QWidget* parent = nullptr);
    ~TaxRateFormScreenDesktop() override;

    QCoro::Task<void> submit();

    CustomTextFormBox* nameBox() const { return name_; }
    CustomTextFormBox* amountBox() const { return amount_; }
    QCheckBox* forTaxGroupBox() const { return forGroup_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void retranslate();
    void showSubmitting(bool on);

    ProviderContainer& container_;
    std::optional<TaxRate> rate_;
    TaxRateForm* form_ = nullptr;
    QLabel* title_ = nullptr;
    CustomTextFormBox* name_ = nullptr;
    CustomTextFormBox* amount_ = nullptr;
    QCheckBox* forGroup_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    ProgressRing* saving_ = nullptr;
};
