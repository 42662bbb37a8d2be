#include "features/warranties/providers/warranty_form.h"

#include "core/logging/logger.h"
#include "features/warranties/repositories/warranty_repository.h"

#include <QJsonDocument>

WarrantyForm::WarrantyForm(LocalFirstRepository<WarrantyEntity>& repository, std::optional<Warranty> warranty, QObject* parent)
    : FormSubmission(parent), repository_(repository), warranty_(std::move(warranty))
{
}

WarrantyFormValues WarrantyForm::initialValues(const std::optional<Warranty>& warranty)
{
    WarrantyFormValues v;
    if (!warranty)
        return v;
    v.name = warranty->name;
    v.description = warranty->description.value_or(QString());
    v.duration = QString::number(warranty->duration);
    v.durationType = warranty->durationType;
    return v;
}

std::optional<WarrantyForm::FieldError> WarrantyForm::nameError(const QString& name)
{
    if (name.trimmed().isEmpty())
        return FieldError::nameRequired;
    return std::nullopt;
}

std::optional<WarrantyForm::FieldError> WarrantyForm::durationError(const QString& duration)
{
    const QString text = duration.trimmed();
    if (text.isEmpty())
        return FieldError::durationRequired;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return FieldError::durationInvalid;
    return std::nullopt;
}

QJsonObject WarrantyForm::dataMap(const WarrantyFormValues& values)
{
    const QString description = values.description.trimmed();
    return QJsonObject{{QStringLiteral("name"), values.name.trimmed()},
                       {QStringLiteral("description"), description.isEmpty() ? QJsonValue() : QJsonValue(description)},
                       {QStringLiteral("duration"), values.duration.trimmed().toInt()},
                       {QStringLiteral("duration_type"), durationTypeName(values.durationType)}};
}

QCoro::Task<FormSubmitResult> WarrantyForm::submit(WarrantyFormValues values)
{
    std::function<std::optional<FormError>()> refusal = [values]() -> std::optional<FormError> {
        if (nameError(values.name) || durationError(values.duration))
            return FormError{FormError::Kind::invalidFields, {}};
        return std::nullopt;
    };
    WarrantyRepository* repository = &repository_;
    const std::optional<Warranty> warranty = warranty_;
    std::function<QCoro::Task<void>()> save = [repository, warranty, values]() -> QCoro::Task<void> {
        const QJsonObject data = dataMap(values);
        logger().info(QStringLiteral("Submitting Warranty Form Data: ")
                      + QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
        if (warranty)
            co_await repository->update(*warranty, data);
        else
            co_await repository->create(data);
    };
    // Named before the wait: GCC 12 mishandles temporaries inside co_await.
    QCoro::Task<FormSubmitResult> running =
        run(std::move(refusal), std::move(save), QStringLiteral("Error submitting warranty form: "));
    co_return co_await std::move(running);
}
