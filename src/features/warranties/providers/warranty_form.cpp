#include "features/warranties/providers/warranty_form.h"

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

QJsonObject WarrantyForm::valuesOf(const WarrantyFormValues& v)
{
    return QJsonObject{{QStringLiteral("name"), v.name}, {QStringLiteral("description"), v.description},
                       {QStringLiteral("duration"), v.duration}, {QStringLiteral("duration_type"), durationTypeName(v.durationType)}};
}

WarrantyFormValues WarrantyForm::fromValues(const QJsonObject& values)
{
    const auto text = [&values](const char* key) { return values.value(QLatin1String(key)).toString(); };
    return WarrantyFormValues{text("name"), text("description"), text("duration"), durationTypeOrDays(text("duration_type"))};
}
