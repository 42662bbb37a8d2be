/*
 * Holds one discount rule while the user enters it. Mode, dates and picked variations live in
 * fields of their own beside the widget pointers, and input() reads the form as a whole. The list
 * screen loads the form data first, builds the dialog with it and waits for the dialog to finish.
 * An accepted result makes the list screen refresh its rules, so acceptance has to keep meaning
 * that something was saved.
 */
#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/discount_rules/providers/discount_providers.h"
#include "features/discount_rules/views/discount_form_body.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>
#include <vector>

// Forward declarations are enough here because the class holds and returns these types as
// pointers. Code that calls a method on one of the widgets has to include that widget's own
// header.
class CustomDatePicker;
class CustomTextFormBox;
class FormFooter;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
template <class Item, class Arg>
class SearchableMultiSelectChips;

// Adds a discount rule or edits one, on the server. Accepted after a save;
// every refusal keeps the dialog open with what the user entered.
class DiscountFormScreenDesktop : public QDialog
{
    Q_OBJECT
public:
    using VariationChips = SearchableMultiSelectChips<SimpleProductVariation, ProductVariationSearch>;

    // Without a discount the form adds a rule; with one it edits that rule. The list screen passes
    // std::nullopt from its add button and a copy of the row from its edit button. The form data
    // comes in ready, so the constructor has nothing to wait for.
    DiscountFormScreenDesktop(ProviderContainer& container, std::optional<DiscountProducts> discount,
                              DiscountFormData formData, QWidget* parent = nullptr);
    ~DiscountFormScreenDesktop() override;

    // What the form holds now, as a submission reads it.
    DiscountFormInput input() const;
    // A coroutine, so the call can return before the save has finished; isSubmitting() tells
    // whether one is under way.
    QCoro::Task<void> submit();
    bool isSubmitting() const { return submitting_; }

    // The form's state, for tests.
    DiscountAppliesTo appliesTo() const { return appliesTo_; }
    std::optional<QDateTime> startsAt() const { return startsAt_; }
    std::optional<QDateTime> endsAt() const { return endsAt_; }
    // Refers to the dialog's own vector. Copy it if it has to outlast the dialog or a later change
    // to the picked variations.
    const std::vector<SimpleProductVariation>& selectedVariations() const { return variations_; }
    // std::nullopt stands for no date, here and in setEndsAt().
    void setStartsAt(std::optional<QDateTime> value);
    void setEndsAt(std::optional<QDateTime> value);
    void setAppliesTo(DiscountAppliesTo mode);
    // A variation picked from the search results.
    void addVariation(const SimpleProductVariation& variation);
    void removeVariation(int id);

    CustomTextFormBox* nameBox() const { return name_; }
    CustomTextFormBox* amountBox() const { return amount_; }
    CustomTextFormBox* priorityBox() const { return priority_; }
    QComboBox* locationBox() const { return location_; }
    QComboBox* typeBox() const { return type_; }
    QComboBox* brandBox() const { return brand_; }
    QComboBox* categoryBox() const { return category_; }
    QComboBox* priceGroupBox() const { return priceGroup_; }
    CustomDatePicker* startPicker() const { return startPicker_; }
    CustomDatePicker* endPicker() const { return endPicker_; }
    QPushButton* clearStartButton() const { return clearStart_; }
    QPushButton* clearEndButton() const { return clearEnd_; }
    QRadioButton* modeButton(DiscountAppliesTo mode) const;
    VariationChips* variationChips() const { return chips_; }
    QCheckBox* activeBox() const { return active_; }
    QCheckBox* customerGroupBox() const { return customerGroup_; }
    QLabel* formErrorLabel() const { return formError_; }
    QLabel* targetErrorLabel() const { return targetError_; }
    QLabel* datesErrorLabel() const { return datesError_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void build();
    void retranslate();
    void fillInitialValues();
    void showDates();
    void showMode();
    void showOutcome(const DiscountFormOutcome& outcome);
    void setFormError(const std::optional<QString>& text);
    void setSubmitting(bool on);
    void refreshVariationSearch();

    // Held by reference, so the container has to outlive the dialog. Members are destroyed in
    // reverse order of declaration: calls_ stands last so that its tasks end while the fields they
    // may use still exist. Add new fields above it.
    ProviderContainer& container_;
    std::optional<DiscountProducts> discount_;
    DiscountFormData data_;

    DiscountAppliesTo appliesTo_ = DiscountAppliesTo::all;
    std::optional<QDateTime> startsAt_;
    std::optional<QDateTime> endsAt_;
    std::vector<SimpleProductVariation> variations_;
    QString searchText_;
    bool submitting_ = false;
    DiscountFormOutcome shown_;

    QLabel* title_ = nullptr;
    // The inline "class" declares QScrollArea on the spot, which is why it is not among the
    // forward declarations above.
    class QScrollArea* scroll_ = nullptr;
    QLabel* formError_ = nullptr;
    CustomTextFormBox* name_ = nullptr;
    QLabel* locationLabel_ = nullptr;
    QComboBox* location_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QComboBox* type_ = nullptr;
    CustomTextFormBox* amount_ = nullptr;
    CustomDatePicker* startPicker_ = nullptr;
    CustomDatePicker* endPicker_ = nullptr;
    QLabel* datesError_ = nullptr;
    QPushButton* clearStart_ = nullptr;
    QPushButton* clearEnd_ = nullptr;
    CustomTextFormBox* priority_ = nullptr;
    QLabel* applyHeading_ = nullptr;
    QRadioButton* modes_[4] = {};
    QComboBox* brand_ = nullptr;
    QComboBox* category_ = nullptr;
    VariationChips* chips_ = nullptr;
    QLabel* targetError_ = nullptr;
    QLabel* otherHeading_ = nullptr;
    QLabel* priceGroupLabel_ = nullptr;
    QComboBox* priceGroup_ = nullptr;
    QCheckBox* active_ = nullptr;
    QCheckBox* customerGroup_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    FormFooter* footer_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
