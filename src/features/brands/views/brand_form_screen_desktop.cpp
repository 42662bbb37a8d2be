/*
 * Builds the dialog that adds or edits one brand and connects its two text boxes to form_. The
 * constructor creates the boxes, fills them from the form's initial values and sets the texts;
 * submitForm passes the current texts back to form_ and lets submitWith handle the result. Whether
 * form_ is editing decides the title, button and success texts.
 */
#include "features/brands/views/brand_form_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "generated/l10n/s.h"

BrandFormScreenDesktop::BrandFormScreenDesktop(ProviderContainer& container, std::optional<Brand> brand, QWidget* parent)
    : MasterDataFormDialog(container, parent), form_(container.read(brandRepositoryProvider), std::move(brand), this)
{
    bind(form_);
    setObjectName(QStringLiteral("BrandForm"));
    setMinimumWidth(380);
    // The brand parameter has been moved into form_ by now, so the values must be read from form_.
    const BrandFormValues initial = BrandForm::initialValues(form_.brand());
    name_ = addField([this](const QString& t) -> std::optional<QString> {
        if (BrandForm::nameError(t))
            return S::of(this).brands_form_nameRequired();
        return std::nullopt;
    });
    description_ = addField({}, 3);
    name_->setText(initial.name);
    description_->setText(initial.description);
    // Both boxes must exist before this call, which sets the first texts; the callback below
    // repeats it on a language change.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

void BrandFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTexts(form_.editing() ? s.brands_form_editTitle() : s.brands_form_addTitle(),
             form_.editing() ? s.common_saveChanges() : s.common_add());
    setFieldTexts(name_, s.brands_form_nameLabel(), s.brands_form_namePlaceholder());
    setFieldTexts(description_, s.brands_form_descriptionLabel(), s.brands_form_descriptionPlaceholder());
}

QString BrandFormScreenDesktop::errorMessage(const FormError& error) const
{
    // A field error shows under its field only.
    if (error.kind != FormError::Kind::saveFailed)
        return QString();
    return S::of(this).brands_form_error_submitting(error.detail);
}

QCoro::Task<void> BrandFormScreenDesktop::submitForm()
{
    // Run for its effect on the field, which then shows its own error; errorMessage stays empty
    // for that case.
    name_->validate();
    const S& s = S::of(this);
    const QString success = form_.editing() ? s.brands_form_success_edit() : s.brands_form_success_add();
    QCoro::Task<FormSubmitResult> running = form_.submit({name_->text(), description_->text()});
    co_await submitWith(std::move(running), success);
}

#include "moc_brand_form_screen_desktop.cpp"
