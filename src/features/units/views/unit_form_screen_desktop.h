/*
 * Declares the dialog for one unit: the constructor takes the unit as an optional, and the input
 * boxes, the base unit choices and the form state are members of the same object. The getters hand
 * out the dialog's own widgets and list rather than copies, while values() returns a fresh
 * UnitFormValues.
 */
#pragma once

#include "core/catalogue/views/master_data_form_dialog.h"
#include "features/units/providers/unit_form.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QStackedWidget;

// Adds or edits a unit of measure, optionally as a multiple of a base unit.
class UnitFormScreenDesktop : public MasterDataFormDialog
{
    Q_OBJECT
public:
    UnitFormScreenDesktop(ProviderContainer& container, std::optional<Unit> unit, QWidget* parent = nullptr);

    CustomTextFormBox* actualNameBox() const { return actualName_; }
    CustomTextFormBox* shortNameBox() const { return shortName_; }
    CustomTextFormBox* multiplierBox() const { return multiplier_; }
    QCheckBox* allowDecimalBox() const { return allowDecimal_; }
    QCheckBox* defineBaseBox() const { return defineBase_; }
    QComboBox* baseUnitBox() const { return baseUnit_; }
    QLabel* helpLabel() const { return help_; }
    // The list is returned by reference to the member, so it is valid only while the dialog lives
    // and shows later changes to the member.
    const QList<Unit>& baseUnitCandidates() const { return candidates_; }
    UnitForm& form() { return form_; }
    UnitFormValues values() const;
    QCoro::Task<void> submitForm() override;

protected:
    QString errorMessage(const FormError& error) const override;

private:
    void retranslate();
    void showBaseUnits();
    void showHelp();
    std::optional<QString> multiplierError(const QString& text) const;

    UnitForm form_;
    // Each widget pointer starts as null, so its getter returns null until the box has been
    // assigned.
    CustomTextFormBox* actualName_ = nullptr;
    CustomTextFormBox* shortName_ = nullptr;
    QCheckBox* allowDecimal_ = nullptr;
    QCheckBox* defineBase_ = nullptr;
    QWidget* relation_ = nullptr;
    QStackedWidget* baseSlot_ = nullptr;
    QLabel* baseProblem_ = nullptr;
    QLabel* baseLabel_ = nullptr;
    QComboBox* baseUnit_ = nullptr;
    CustomTextFormBox* multiplier_ = nullptr;
    QLabel* help_ = nullptr;
    QList<Unit> candidates_;
    std::optional<Unit> chosen_;
};
