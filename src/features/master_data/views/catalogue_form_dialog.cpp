/*
 * Builds a form from field descriptions whose texts are member pointers into S, so one class
 * serves different kinds of record. fields_, boxes_, the initial texts and the submitted values
 * share one index order. form_ decides what is refused and runs the save, while the dialog
 * supplies texts and shows the messages.
 */
#include "features/master_data/views/catalogue_form_dialog.h"

#include "core/l10n/retranslate.h"
#include "core/widgets/custom_text_form_box.h"
#include "generated/l10n/s.h"

namespace {

// A field is required exactly when it has a message for being blank; the form gets that fact, not
// the text.
QList<CatalogueFieldRule> rulesOf(const QList<CatalogueField>& fields)
{
    QList<CatalogueFieldRule> rules;
    for (const CatalogueField& f : fields)
        rules.append({f.key, f.required != nullptr});
    return rules;
}

} // namespace

// rulesOf() reads the fields_ member, since the parameter has been moved from by then; fields_
// must stay declared before form_.
CatalogueFormDialog::CatalogueFormDialog(ProviderContainer& container, QString entity, QList<CatalogueField> fields,
                                         CatalogueFormTexts texts, std::optional<QStringList> initial, CatalogueForm::Save save,
                                         QWidget* parent)
    : MasterDataFormDialog(container, parent), fields_(std::move(fields)), texts_(texts),
      form_(entity, rulesOf(fields_), initial.has_value(), std::move(save), this)
{
    bind(form_);
    setObjectName(entity + QStringLiteral("Form"));
    setMinimumWidth(380);
    for (int i = 0; i < fields_.size(); ++i) {
        const CatalogueField field = fields_[i];
        std::function<std::optional<QString>(const QString&)> validator;
        // The message is looked up when the check runs, so it follows a language change. `field`
        // is captured by copy because it ends with this loop pass.
        if (field.required)
            validator = [this, i, field](const QString& t) -> std::optional<QString> {
                if (form_.refuses(i, t))
                    return (S::of(this).*field.required)();
                return std::nullopt;
            };
        CustomTextFormBox* box = addField(std::move(validator), field.lines);
        // value() gives an empty text when the list is shorter than the fields.
        if (initial)
            box->setText(initial->value(i));
        boxes_.append(box);
    }
    // Must follow the loop: retranslate() expects a box for each field.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

void CatalogueFormDialog::retranslate()
{
    const S& s = S::of(this);
    setTexts(form_.editing() ? (s.*texts_.editTitle)() : (s.*texts_.addTitle)(),
             form_.editing() ? s.common_saveChanges() : s.common_add());
    for (int i = 0; i < fields_.size(); ++i)
        setFieldTexts(boxes_[i], (s.*fields_[i].label)(), (s.*fields_[i].placeholder)());
}

QString CatalogueFormDialog::errorMessage(const FormError& error) const
{
    // A field error shows under its field only.
    if (error.kind != FormError::Kind::saveFailed)
        return QString();
    return (S::of(this).*texts_.saveFailed)(error.detail);
}

QCoro::Task<void> CatalogueFormDialog::submitForm()
{
    QStringList values;
    // Each box is validated before submitting, so all blank required fields show their message at
    // once.
    for (CustomTextFormBox* box : boxes_) {
        box->validate();
        values.append(box->text());
    }
    const S& s = S::of(this);
    // Chosen before the wait, so the text does not depend on what changes during the save.
    const QString success = form_.editing() ? (s.*texts_.edited)() : (s.*texts_.added)();
    QCoro::Task<FormSubmitResult> running = form_.submit(values);
    co_await submitWith(std::move(running), success);
}

#include "moc_catalogue_form_dialog.cpp"
