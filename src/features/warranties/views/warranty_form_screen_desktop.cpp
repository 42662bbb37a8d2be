/*
 * Shows the dialog for adding or editing one warranty. The widgets are built once and filled from
 * the form's initial values, and retranslate() supplies their texts, both at the start and after a
 * language change. On submit, the fields show their own errors, values() collects the input, and
 * form_ does the saving while the base dialog waits for the result. The rules for valid input live
 * in WarrantyForm, and this class only turns their errors into text.
 */
#include "features/warranties/views/warranty_form_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/l10n/tr.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Without a warranty the dialog adds a new one, and with one it edits it. form_ is a member that
// is bound to the base dialog before the fields are built.
WarrantyFormScreenDesktop::WarrantyFormScreenDesktop(ProviderContainer& container, std::optional<Warranty> warranty,
                                                     QWidget* parent)
    : MasterDataFormDialog(container, parent), form_(container.read(warrantyRepositoryProvider), std::move(warranty), this)
{
    bind(form_);
    setObjectName(QStringLiteral("WarrantyForm"));
    setMinimumWidth(380);
    const WarrantyFormValues initial = WarrantyForm::initialValues(form_.warranty());
    // A validator returns the message to show, or nullopt when the text is fine.
    name_ = addField([this](const QString& t) -> std::optional<QString> {
        if (WarrantyForm::nameError(t))
            return S::of(this).warranties_form_nameRequired();
        return std::nullopt;
    });
    description_ = addField({}, 3);
    auto* row = new QHBoxLayout();
    // Two errors are told apart here, a missing duration and one that is not valid.
    duration_ = new CustomTextFormBox(QString(), [this](const QString& t) -> std::optional<QString> {
        const std::optional<WarrantyForm::FieldError> error = WarrantyForm::durationError(t);
        if (!error)
            return std::nullopt;
        const S& s = S::of(this);
        return *error == WarrantyForm::FieldError::durationRequired ? s.warranties_form_durationRequired()
                                                                    : s.warranties_form_durationInvalid();
    }, 1, this);
    // Only a hint for input methods such as on-screen keyboards. Other text can still be typed or
    // pasted, so the validator stays necessary.
    duration_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Spaced as the labelled box beside it, so the two boxes line up.
    auto* typeColumn = new QVBoxLayout();
    typeColumn->setSpacing(4);
    typeLabel_ = new QLabel(this);
    typeLabel_->setObjectName(QStringLiteral("fieldLabel"));
    type_ = new QComboBox(this);
    // Each item carries its enum value as an int. The selection is set and read through this
    // value, not through the translated label.
    for (const auto& [type, label] : container.read(durationTypesProvider).choices())
        type_->addItem(label, int(type));
    typeColumn->addWidget(typeLabel_);
    typeColumn->addWidget(type_);
    typeColumn->addStretch(1);
    // The stretch factors share the row's width 2 to 3 between the number and its unit.
    row->addWidget(duration_, 2);
    row->addLayout(typeColumn, 3);
    body()->addLayout(row);

    name_->setText(initial.name);
    description_->setText(initial.description);
    duration_->setText(initial.duration);
    // findData() gives -1 for a value that is not in the list, which leaves the box without a
    // selection and shows its placeholder.
    type_->setCurrentIndex(type_->findData(int(initial.durationType)));
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

// Sets every visible text again without rebuilding the widgets, so typed input and the chosen unit
// are kept.
void WarrantyFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTexts(form_.editing() ? s.warranties_form_editTitle() : s.warranties_form_addTitle(),
             form_.editing() ? s.common_saveChanges() : s.common_add());
    setFieldTexts(name_, s.warranties_form_nameLabel(), s.warranties_form_namePlaceholder());
    setFieldTexts(description_, s.catalogue_description(), s.warranties_form_descriptionPlaceholder());
    setFieldTexts(duration_, s.warranties_form_durationLabel(), s.warranties_form_durationPlaceholder());
    typeLabel_->setText(s.warranties_form_durationTypeLabel());
    const auto choices = container_.read(durationTypesProvider).choices();
    // Item i belongs to choice i, because the items were added in the order of choices(). The
    // second bound keeps the index inside the box if the two lengths differ.
    for (int i = 0; i < choices.size() && i < type_->count(); ++i)
        type_->setItemText(i, l10n::tr(this, choices.at(i).second));
    type_->setPlaceholderText(s.warranties_form_durationTypePlaceholder());
}

WarrantyFormValues WarrantyFormScreenDesktop::values() const
{
    WarrantyFormValues v;
    v.name = name_->text();
    v.description = description_->text();
    v.duration = duration_->text();
    // Turns the item's int back into the enum, the reverse of the cast made when the items were
    // added.
    v.durationType = DurationType(type_->currentData().toInt());
    return v;
}

// Only a failed save has a detail to show. Other errors get the general request to correct the
// form, as the fields carry their own messages.
QString WarrantyFormScreenDesktop::errorMessage(const FormError& error) const
{
    const S& s = S::of(this);
    if (error.kind == FormError::Kind::saveFailed)
        return s.warranties_form_error_submitting(error.detail);
    return s.contacts_correctFormErrors();
}

// Validating first makes the messages appear beside the fields. The results are not used here: the
// form is submitted either way, and its result decides what happens next.
QCoro::Task<void> WarrantyFormScreenDesktop::submitForm()
{
    name_->validate();
    duration_->validate();
    const S& s = S::of(this);
    // Chosen before the wait, so the message fits the mode in which the user pressed the button.
    const QString success = form_.editing() ? s.warranties_form_success_edit() : s.warranties_form_success_add();
    QCoro::Task<FormSubmitResult> running = form_.submit(values());
    co_await submitWith(std::move(running), success);
}

#include "moc_warranty_form_screen_desktop.cpp"
