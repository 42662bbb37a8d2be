/*
 * Declares the dialog that takes one warranty's name, description and duration, the last as a
 * number box beside a combo box for its unit. The dialog owns its WarrantyForm by value, while the
 * boxes are plain pointers handed out through accessors.
 */
#pragma once

#include "features/master_data/views/master_data_form_dialog.h"
#include "features/warranties/providers/warranty_form.h"

#include <optional>

class QComboBox;

// Adds or edits a warranty: name, description and its duration.
class WarrantyFormScreenDesktop : public MasterDataFormDialog
{
    Q_OBJECT
public:
    WarrantyFormScreenDesktop(ProviderContainer& container, std::optional<Warranty> warranty, QWidget* parent = nullptr);

    CustomTextFormBox* nameBox() const { return name_; }
    CustomTextFormBox* descriptionBox() const { return description_; }
    CustomTextFormBox* durationBox() const { return duration_; }
    QComboBox* durationTypeBox() const { return type_; }
    WarrantyForm& form() { return form_; }
    WarrantyFormValues values() const;
    QCoro::Task<void> submitForm() override;

protected:
    QString errorMessage(const FormError& error) const override;

private:
    void retranslate();

    WarrantyForm form_;
    // Null until assigned; the accessors return these pointers unchecked.
    CustomTextFormBox* name_ = nullptr;
    CustomTextFormBox* description_ = nullptr;
    CustomTextFormBox* duration_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QComboBox* type_ = nullptr;
};
