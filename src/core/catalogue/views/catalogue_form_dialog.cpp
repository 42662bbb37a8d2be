/*
 * Joins a grid of input fields to a CatalogueForm and shows the outcome in the dialog's texts. On
 * submit the grid checks its fields and gives their values; these go to the form either as plain
 * texts by position or as a record built by `record_`. Titles, button and error texts come from
 * `texts_`, with fallbacks where one is not set.
 */
#include "core/catalogue/views/catalogue_form_dialog.h"

#include "core/forms/form_field_grid.h"
#include "core/l10n/retranslate.h"
#include "generated/l10n/s.h"

namespace {

// A field is required when it has a text for `required`; the order is kept, since the form pairs
// rules and values by position.
QList<CatalogueFieldRule> rulesOf(const std::vector<CatalogueField>& fields)
{
    QList<CatalogueFieldRule> rules;
    for (const CatalogueField& f : fields)
        rules.append({f.key, f.required != nullptr});
    return rules;
}

} // namespace

// The rules are taken from `fields` in the initialiser list, before the body moves the fields into
// the grid. An `initial` record, even an empty one, makes this an edit.
CatalogueFormDialog::CatalogueFormDialog(ProviderContainer& container, QString entity, std::vector<CatalogueField> fields,
                                         CatalogueFormTexts texts, std::optional<QJsonObject> initial, CatalogueForm::Save save,
                                         QWidget* parent)
    : MasterDataFormDialog(container, parent), texts_(texts),
      form_(entity, rulesOf(fields), initial.has_value(), std::move(save), this)
{
    bind(form_);
    setObjectName(entity + QStringLiteral("Form"));
    setMinimumWidth(380);
    grid_ = addFields(std::move(fields));
    if (initial)
        grid_->setValues(*initial);
    grid_->loadChoices();
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

// Null for an index outside the fields.
CustomTextFormBox* CatalogueFormDialog::box(int index) const
{
    const std::vector<FormField>& fields = grid_->fields();
    return index >= 0 && size_t(index) < fields.size() ? grid_->textBox(fields[size_t(index)].key) : nullptr;
}

void CatalogueFormDialog::retranslate()
{
    const S& s = S::of(this);
    QString (S::*titleText)() const = form_.editing() ? texts_.editTitle : texts_.addTitle;
    // `title_` wins over the fixed texts; with neither, the title is empty.
    const QString title = title_ ? title_(s, form_.editing()) : titleText ? (s.*titleText)() : QString();
    const QString add = texts_.addButton ? (s.*texts_.addButton)() : s.common_add();
    // A submit text of its own serves both cases; otherwise an edit says "save changes" and a new
    // record the add text.
    setTexts(title, texts_.submit ? (s.*texts_.submit)() : form_.editing() ? s.common_saveChanges() : add);
}

QString CatalogueFormDialog::errorMessage(const FormError& error) const
{
    if (error.kind == FormError::Kind::invalidFields && texts_.invalid)
        return (S::of(this).*texts_.invalid)();
    if (error.kind == FormError::Kind::incomplete && texts_.incomplete)
        return (S::of(this).*texts_.incomplete)();
    // A field error shows under its field only.
    if (error.kind != FormError::Kind::saveFailed)
        return QString();
    // Without a text for it the detail itself is shown: "Exception: disk full" reads "disk full".
    if (!texts_.saveFailed)
        return QString(error.detail).remove(QStringLiteral("Exception: "));
    return (S::of(this).*texts_.saveFailed)(error.detail);
}

QCoro::Task<void> CatalogueFormDialog::submitForm()
{
    const std::optional<QString> firstFailing = grid_->validate();
    const bool invalid = firstFailing.has_value();
    // The submit button took the focus away; the field to mend gets it back
    // so that typing goes on where the message is.
    if (QWidget* failing = invalid ? grid_->input(*firstFailing) : nullptr)
        failing->setFocus(Qt::OtherFocusReason);
    const QJsonObject current = grid_->values();
    if (record_) {
        // Without a form-level text for invalid fields nothing is submitted, and an error left
        // from an earlier try is cleared.
        if (invalid && !texts_.invalid) {
            form_.dismissError(); // the messages under the fields say it
            co_return;
        }
        const S& s = S::of(this);
        const auto successText = form_.editing() ? texts_.edited : texts_.added;
        const QString success = successText ? (s.*successText)() : QString();
        FormError refusal;
        // A failing field comes first: `complete_` is asked only once each field has passed.
        if (invalid)
            refusal.kind = FormError::Kind::invalidFields;
        else if (complete_ && !complete_(current))
            refusal.kind = FormError::Kind::incomplete;
        // `record_` runs even when the submission will be refused, so it must cope with values
        // that failed their check.
        QCoro::Task<FormSubmitResult> running = form_.submitRecord(record_(current, form_.editing()), refusal);
        co_await submitWith(std::move(running), success);
        co_return;
    }
    // Built in the order of the grid's fields, which has to match the form's rules.
    QStringList values;
    for (const FormField& f : grid_->fields())
        values.append(form_fields::textOf(current.value(f.key)));
    const S& s = S::of(this);
    const auto successText = form_.editing() ? texts_.edited : texts_.added;
    // Read before the wait, so the message keeps the language of the moment of submitting.
    const QString success = successText ? (s.*successText)() : QString();
    QCoro::Task<FormSubmitResult> running = form_.submit(values);
    co_await submitWith(std::move(running), success);
}

#include "moc_catalogue_form_dialog.cpp"
