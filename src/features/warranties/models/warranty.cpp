#include "features/warranties/models/warranty.h"

#include "core/json/json_fields.h"

using namespace jsonfields;

QString durationTypeName(DurationType type)
{
    switch (type) {
    case DurationType::months:
        return QStringLiteral("months");
    case DurationType::years:
        return QStringLiteral("years");
    case DurationType::days:
        break;
    }
    return QStringLiteral("days");
}

std::optional<DurationType> durationTypeFromName(const QString& name)
{
    if (name == QLatin1String("days"))
        return DurationType::days;
    if (name == QLatin1String("months"))
        return DurationType::months;
    if (name == QLatin1String("years"))
        return DurationType::years;
    return std::nullopt;
}

DurationType durationTypeOrDays(const QString& name) { return durationTypeFromName(name).value_or(DurationType::days); }

QList<QPair<DurationType, QString>> durationTypeChoices()
{
    return {{DurationType::days, QStringLiteral("Days")},
            {DurationType::months, QStringLiteral("Months")},
            {DurationType::years, QStringLiteral("Years")}};
}

void readJsonField(const QJsonObject& o, const QString& key, DurationType& type)
{
    type = durationTypeOrDays(requiredString(o, key));
}
QJsonValue jsonFieldValue(DurationType type) { return durationTypeName(type); }
void assignField(QString& out, DurationType in) { out = durationTypeName(in); }
void assignField(DurationType& out, const QString& in) { out = durationTypeOrDays(in); }

ENTITY_MODEL_JSON(Warranty, WARRANTY_FIELDS, entity_fields::JsonWrite::setOnly)

QString Warranty::calculatedDurationDisplay() const
{
    if (durationDisplay && !durationDisplay->isEmpty())
        return *durationDisplay;
    const bool one = duration == 1;
    QString unit;
    switch (durationType) {
    case DurationType::days:
        unit = one ? QStringLiteral("Day") : QStringLiteral("Days");
        break;
    case DurationType::months:
        unit = one ? QStringLiteral("Month") : QStringLiteral("Months");
        break;
    case DurationType::years:
        unit = one ? QStringLiteral("Year") : QStringLiteral("Years");
        break;
    }
    return QString::number(duration) + QLatin1Char(' ') + unit;
}
