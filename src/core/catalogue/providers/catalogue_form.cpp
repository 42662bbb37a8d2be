/*
 * Turns the texts of a form into one JSON record and submits it. Both ways in, a list of texts or
 * a finished record, end in send(), which passes a refusal check and a save step to the base
 * class's run(). The result of run() goes back to the caller unchanged.
 */
#include "core/catalogue/providers/catalogue_form.h"

#include "core/json/json_fields.h"
#include "core/logging/logger.h"

CatalogueForm::CatalogueForm(QString entity, QList<CatalogueFieldRule> fields, bool editing, Save save, QObject* parent)
    : FormSubmission(parent), entity_(std::move(entity)), fields_(std::move(fields)), editing_(editing), save_(std::move(save))
{
}

// An index outside the fields refuses nothing. A required field holding only spaces counts as
// blank.
bool CatalogueForm::refuses(int index, const QString& text) const
{
    return index >= 0 && index < fields_.size() && fields_[index].required && text.trimmed().isEmpty();
}

QJsonObject CatalogueForm::dataMap(const QStringList& values) const
{
    QJsonObject data;
    for (int i = 0; i < fields_.size(); ++i) {
        const QString text = i < values.size() ? values[i].trimmed() : QString();
        // With a required name and an optional note, the values {" Tea "} give the name "Tea" and
        // the note null. A blank required field stays an empty text, not null.
        data.insert(fields_[i].key, text.isEmpty() && !fields_[i].required ? QJsonValue() : QJsonValue(text));
    }
    return data;
}

QCoro::Task<FormSubmitResult> CatalogueForm::submit(QStringList values)
{
    // Reads the fields through `this`, so the form must still exist when the check runs; the
    // values are its own copy.
    std::function<std::optional<FormError>()> refusal = [this, values]() -> std::optional<FormError> {
        // Goes by the fields, not the values: a list that is too short counts as blank at its end.
        for (int i = 0; i < fields_.size(); ++i)
            if (refuses(i, i < values.size() ? values[i] : QString()))
                return FormError{}; // the field shows its message; the form none
        return std::nullopt;
    };
    return send(std::move(refusal), dataMap(values));
}

QCoro::Task<FormSubmitResult> CatalogueForm::submitRecord(QJsonObject data, bool invalid)
{
    return submitRecord(std::move(data), FormError{invalid ? FormError::Kind::invalidFields : FormError::Kind::none, {}});
}

QCoro::Task<FormSubmitResult> CatalogueForm::submitRecord(QJsonObject data, FormError refusal)
{
    // An error that is not set becomes nullopt here, which lets the record through.
    std::function<std::optional<FormError>()> refused = [refusal]() -> std::optional<FormError> {
        if (refusal.isSet())
            return refusal;
        return std::nullopt;
    };
    return send(std::move(refused), std::move(data));
}

QCoro::Task<FormSubmitResult> CatalogueForm::send(std::function<std::optional<FormError>()> refusal, QJsonObject data)
{
    const QString entity = entity_;
    Save save = save_;
    // Holds copies of all it needs and never touches the form. The captures live in the function
    // object, not in the coroutine's frame, so that object has to outlast the save.
    std::function<QCoro::Task<void>()> saving = [save, data, entity, personal = personal_]() -> QCoro::Task<void> {
        const QString line = QStringLiteral("Submitting %1 Form Data (Offline-first): ").arg(entity);
        if (personal) {
            logger().info(line + QStringLiteral("(at debug level)"));
            logger().debug(line + jsonfields::compactText(data));
        } else {
            logger().info(line + jsonfields::compactText(data));
        }
        co_await save(data);
    };
    // Named before the wait: GCC 12 mishandles temporaries inside co_await.
    QCoro::Task<FormSubmitResult> running =
        run(std::move(refusal), std::move(saving), QStringLiteral("Error submitting %1 form: ").arg(entity.toLower()));
    co_return co_await std::move(running);
}
