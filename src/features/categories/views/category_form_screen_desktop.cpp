/*
 * Shows the dialog that adds or edits a category and passes its input to form_. The parent choice
 * is a stack of three pages, and showParents picks the page from the state of the flat category
 * list; it runs when that list changes, when the box is toggled and when the language changes. The
 * picked parent is kept in chosen_ apart from the combo box, which is cleared and refilled on such
 * runs. submitForm sends what values collects.
 */
#include "features/categories/views/category_form_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/progress_ring.h"
#include "features/categories/providers/category_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Page numbers of parentSlot_; they must match the order in which the constructor adds the pages.
enum ParentPage { kLoading, kProblem, kChoice };
}

CategoryFormScreenDesktop::CategoryFormScreenDesktop(ProviderContainer& container, std::optional<Category> category,
                                                     QString, QWidget* parent)
    : MasterDataFormDialog(container, parent), form_(container.read(categoryRepositoryProvider), std::move(category), this)
{
    bind(form_);
    setObjectName(QStringLiteral("CategoryForm"));
    const CategoryFormValues initial = CategoryForm::initialValues(form_.category());
    // The text is looked up at each validation, so it follows the current language.
    name_ = addField([this](const QString& t) -> std::optional<QString> {
        if (CategoryForm::nameError(t))
            return S::of(this).categoryForm_validation_nameRequired();
        return std::nullopt;
    });
    shortCode_ = addField({});
    description_ = addField({}, 3);
    name_->setText(initial.name);
    shortCode_->setText(initial.shortCode);
    description_->setText(initial.description);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    body()->addWidget(divider);
    sub_ = new QCheckBox(this);
    // Set before the toggled signal is connected, so that it does not call showParents while the
    // parent widgets are still missing.
    sub_->setChecked(initial.addAsSubCategory);
    body()->addWidget(sub_);

    parentSlot_ = new QStackedWidget(this);
    parentSlot_->addWidget(new ProgressRing(parentSlot_, 20));
    parentProblem_ = new QLabel(parentSlot_);
    parentProblem_->setWordWrap(true);
    parentSlot_->addWidget(parentProblem_);
    auto* choice = new QWidget(parentSlot_);
    auto* choiceColumn = new QVBoxLayout(choice);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    parentLabel_ = new QLabel(choice);
    parent_ = new QComboBox(choice);
    choiceColumn->addWidget(parentLabel_);
    choiceColumn->addWidget(parent_);
    parentSlot_->addWidget(choice);
    body()->addWidget(parentSlot_);
    parentSlot_->setVisible(initial.addAsSubCategory);

    // Switching the box off forgets the parent, so that a top-level category is not submitted with
    // one. Switching it on again starts without a choice, unless the initial parent has not been
    // tried yet.
    connect(sub_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            chosen_.reset();
        parentSlot_->setVisible(on);
        showParents();
        adjustSize();
    });
    // The signal comes only from a choice by the user, so refilling the box in showParents leaves
    // chosen_ alone. The index is valid for candidates_ because both are filled in the same order.
    connect(parent_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < candidates_.size())
            chosen_ = candidates_.at(index);
    });
    container_.listen<CategoryListNotifier>(flatProductCategoryListProvider, this,
                                            [this](CategoryListNotifier&) { showParents(); }, true);
    // Has to come after all widgets are made, since it sets their texts and ends in showParents.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

void CategoryFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    // The form makes product categories, whatever type its opener named.
    setTexts(form_.editing() ? s.categoryForm_editTitle() : s.categoryForm_addTitle(QStringLiteral("product")),
             form_.editing() ? s.common_saveChanges() : s.categoryForm_addButton());
    setFieldTexts(name_, s.categoryForm_nameLabel(), s.categoryForm_namePlaceholder());
    setFieldTexts(shortCode_, s.categoryForm_shortCodeLabel(), s.categoryForm_shortCodePlaceholder());
    setFieldTexts(description_, s.categoryForm_descriptionLabel(), s.categoryForm_descriptionPlaceholder());
    sub_->setText(s.categoryForm_addAsSubCategory());
    parentLabel_->setText(s.categoryForm_parentCategoryLabel());
    parent_->setPlaceholderText(s.categoryForm_parentCategoryPlaceholder());
    // The loading error is a translated text too, so it is set again along with the others.
    showParents();
}

void CategoryFormScreenDesktop::showParents()
{
    const auto& state = container_.read(flatProductCategoryListProvider).state();
    // An error counts only while there is no list at all; after a failed reload the earlier list
    // stays on offer.
    if (state.hasError() && !state.hasValue()) {
        parentProblem_->setText(S::of(this).categoryForm_error_loadingParents(state.error()));
        parentSlot_->setCurrentIndex(kProblem);
        return;
    }
    const QList<Category>* flat = state.valueOrNull();
    if (!flat) {
        parentSlot_->setCurrentIndex(kLoading);
        return;
    }
    // Runs once, when the list is there and the box is ticked. Without the flag, each later change
    // of the list would put the saved parent back over the user's choice.
    if (!initialParentTried_ && form_.editing() && sub_->isChecked()) {
        initialParentTried_ = true;
        chosen_ = CategoryForm::initialParent(*flat, form_.category());
        if (!chosen_)
            logger().warning(QStringLiteral("Could not auto-select initial parent with ID: %1")
                                 .arg(form_.category()->parentId.value_or(0)));
    }
    candidates_ = CategoryForm::parentCandidates(*flat, form_.category());
    parent_->clear();
    // Stays -1 when nothing is chosen or the choice is not offered; the combo box then shows its
    // placeholder.
    int current = -1;
    for (int i = 0; i < candidates_.size(); ++i) {
        parent_->addItem(CategoryForm::parentItemText(candidates_.at(i)));
        // chosen_ is a copy that may come from an earlier reading of the list, so it is found
        // again by its ids and not by its position.
        if (chosen_ && candidates_.at(i).localId == chosen_->localId && candidates_.at(i).id == chosen_->id)
            current = i;
    }
    parent_->setCurrentIndex(current);
    parentSlot_->setCurrentIndex(kChoice);
}

CategoryFormValues CategoryFormScreenDesktop::values() const
{
    // The values are given in the order of the struct's fields, so reordering those would mix up
    // the three texts.
    return CategoryFormValues{name_->text(), shortCode_->text(), description_->text(), sub_->isChecked(), chosen_};
}

QString CategoryFormScreenDesktop::errorMessage(const FormError& error) const
{
    const S& s = S::of(this);
    switch (error.kind) {
    case FormError::Kind::invalidFields:
        return s.contacts_correctFormErrors();
    case FormError::Kind::incomplete:
        return s.categoryForm_validation_parentRequired();
    // Other kinds of error show the generic text with the detail they carry.
    default:
        return s.common_error_generic(error.detail);
    }
}

QCoro::Task<void> CategoryFormScreenDesktop::submitForm()
{
    // Makes the name field show its own error; the result is not used, because submit checks the
    // name itself and refuses.
    name_->validate();
    const S& s = S::of(this);
    const QString success = form_.editing() ? s.categoryForm_success_updated() : s.categoryForm_success_added();
    // The values are read before the first wait, so what is saved is what the form held when it
    // was submitted.
    QCoro::Task<FormSubmitResult> running = form_.submit(values());
    co_await submitWith(std::move(running), success);
}

#include "moc_category_form_screen_desktop.cpp"
