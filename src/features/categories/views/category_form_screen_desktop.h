/*
 * Declares a dialog that gathers a name, short code, description and optional parent into a
 * CategoryForm it holds by value. Passing a category edits it, while an empty optional adds a new
 * one. The box accessors hand out the dialog's own widgets, and form() hands out its state by
 * mutable reference, so a caller can drive both directly before submitForm() runs.
 */
#pragma once

#include "features/categories/providers/category_form.h"
#include "core/catalogue/views/master_data_form_dialog.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QStackedWidget;

// Adds or edits a product category, optionally as a sub-category of another.
class CategoryFormScreenDesktop : public MasterDataFormDialog
{
    Q_OBJECT
public:
    CategoryFormScreenDesktop(ProviderContainer& container, std::optional<Category> category,
                              QString categoryType = QStringLiteral("product"), QWidget* parent = nullptr);

    CustomTextFormBox* nameBox() const { return name_; }
    CustomTextFormBox* shortCodeBox() const { return shortCode_; }
    CustomTextFormBox* descriptionBox() const { return description_; }
    QCheckBox* subCategoryBox() const { return sub_; }
    QComboBox* parentBox() const { return parent_; }
    // The parent offered at each index of parentBox().
    const QList<Category>& parentCandidates() const { return candidates_; }
    CategoryForm& form() { return form_; }
    CategoryFormValues values() const;
    QCoro::Task<void> submitForm() override;

protected:
    QString errorMessage(const FormError& error) const override;

private:
    void retranslate();
    void showParents();

    CategoryForm form_;
    CustomTextFormBox* name_ = nullptr;
    CustomTextFormBox* shortCode_ = nullptr;
    CustomTextFormBox* description_ = nullptr;
    QCheckBox* sub_ = nullptr;
    QStackedWidget* parentSlot_ = nullptr;
    QLabel* parentLabel_ = nullptr;
    QLabel* parentProblem_ = nullptr;
    QComboBox* parent_ = nullptr;
    // Index-aligned with parent_: fill or reorder both together, or a selected index names the
    // wrong category.
    QList<Category> candidates_;
    std::optional<Category> chosen_;
    bool initialParentTried_ = false;
};
