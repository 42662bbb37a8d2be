/*
 * Declares the dialog for one brand, which owns the form state and keeps pointers to the two text
 * boxes shown for it.
 */
#pragma once

#include "features/brands/providers/brand_form.h"
#include "features/master_data/views/master_data_form_dialog.h"

#include <optional>

// Adds or edits a brand: its name and a short description.
class BrandFormScreenDesktop : public MasterDataFormDialog
{
    Q_OBJECT
public:
    BrandFormScreenDesktop(ProviderContainer& container, std::optional<Brand> brand, QWidget* parent = nullptr);

    CustomTextFormBox* nameBox() const { return name_; }
    CustomTextFormBox* descriptionBox() const { return description_; }
    BrandForm& form() { return form_; }
    QCoro::Task<void> submitForm() override;

protected:
    QString errorMessage(const FormError& error) const override;

private:
    void retranslate();

    BrandForm form_;
    // Null until the constructor body has called addField, so nothing run earlier, such as a base
    // constructor, may use the boxes.
    CustomTextFormBox* name_ = nullptr;
    CustomTextFormBox* description_ = nullptr;
};
