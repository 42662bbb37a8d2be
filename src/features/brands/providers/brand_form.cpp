/*
 * Turns the brand form's text fields into a JSON record and saves it through the repository. The
 * presence of a brand decides between update and create. On submit, a refusal check and a save
 * step are handed to the base class's run, which drives them and yields the result.
 */
#include "features/brands/providers/brand_form.h"

#include "core/logging/logger.h"
#include "features/brands/repositories/brand_repository.h"

#include <QJsonDocument>

// The repository is held by reference and must outlive the form.
BrandForm::BrandForm(BrandRepository& repository, std::optional<Brand> brand, QObject* parent)
    : FormSubmission(parent), repository_(repository), brand_(std::move(brand))
{
}

BrandFormValues BrandForm::initialValues(const std::optional<Brand>& brand)
{
    if (!brand)
        return {};
    return BrandFormValues{brand->name, brand->description.value_or(QString())};
}

// Tests the trimmed text, as dataMap sends it, so a name of spaces counts as missing.
std::optional<BrandForm::FieldError> BrandForm::nameError(const QString& name)
{
    if (name.trimmed().isEmpty())
        return FieldError::nameRequired;
    return std::nullopt;
}

QJsonObject BrandForm::dataMap(const BrandFormValues& values)
{
    // For example, "  Oak " is sent as "Oak", and a description of two spaces becomes JSON null,
    // not an empty string.
    const QString description = values.description.trimmed();
    return QJsonObject{{QStringLiteral("name"), values.name.trimmed()},
                       {QStringLiteral("description"), description.isEmpty() ? QJsonValue() : QJsonValue(description)}};
}

QCoro::Task<FormSubmitResult> BrandForm::submit(BrandFormValues values)
{
    std::function<std::optional<FormError>()> refusal = [values]() -> std::optional<FormError> {
        if (nameError(values.name))
            return FormError{}; // the field shows its message; the form none
        return std::nullopt;
    };
    BrandRepository* repository = &repository_;
    const std::optional<Brand> brand = brand_;
    // Captures copies and the repository pointer instead of the form. The captures live in the
    // function object, not in the coroutine, so that object must outlast the task it returns.
    std::function<QCoro::Task<void>()> save = [repository, brand, values]() -> QCoro::Task<void> {
        const QJsonObject data = dataMap(values);
        logger().info(QStringLiteral("Submitting Brand Form Data (Offline-first): ")
                      + QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
        if (brand)
            co_await repository->update(*brand, data);
        else
            co_await repository->create(data);
    };
    // Named before the wait: GCC 12 mishandles temporaries inside co_await.
    QCoro::Task<FormSubmitResult> running =
        run(std::move(refusal), std::move(save), QStringLiteral("Error submitting brand form: "));
    co_return co_await std::move(running);
}
