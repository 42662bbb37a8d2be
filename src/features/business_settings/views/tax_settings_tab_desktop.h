/*
 * Declares the tax tab, which keeps pointers to its controls so that refresh() can write the
 * edited settings back into them.
 */
#pragma once

#include "features/business_settings/views/settings_widgets.h"

class QCheckBox;
class QComboBox;

// Two tax numbers with their labels, the default sales tax and inline tax.
class TaxSettingsTabDesktop : public SettingsTabBase
{
    Q_OBJECT
public:
    explicit TaxSettingsTabDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    void refresh(const BusinessSettings& edited) override;

    QLineEdit* taxLabel1Box() const { return label1_; }
    QComboBox* defaultSalesTaxBox() const { return defaultTax_; }
    QCheckBox* inlineTaxSwitch() const { return inline_; }

private:
    QLineEdit* number1_ = nullptr;
    QLineEdit* label1_ = nullptr;
    QLineEdit* number2_ = nullptr;
    QLineEdit* label2_ = nullptr;
    QComboBox* defaultTax_ = nullptr;
    QCheckBox* inline_ = nullptr;
    // The rates the box was last filled from; refresh() rebuilds its items only when the record's
    // rates differ from these.
    QList<TaxRateOption> shownRates_;
};
