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

Warranty Warranty::fromJson(const QJsonObject& o)
{
    Warranty w;
    w.id = optionalInt(o, QStringLiteral("id"));
    w.name = requiredString(o, QStringLiteral("name"));
    w.description = optionalString(o, QStringLiteral("description"));
    w.duration = requiredInt(o, QStringLiteral("duration"));
    w.durationType = durationTypeOrDays(requiredString(o, QStringLiteral("durationType")));
    w.durationDisplay = optionalString(o, QStringLiteral("durationDisplay"));
    w.businessId = optionalInt(o, QStringLiteral("businessId"));
    w.createdAt = optionalDate(o, QStringLiteral("createdAt"));
    w.updatedAt = optionalDate(o, QStringLiteral("updatedAt"));
    return w;
}

QJsonObject Warranty::toJson() const
{
    QJsonObject o;
    putIfSet(o, QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    putIfSet(o, QStringLiteral("description"), description);
    o.insert(QStringLiteral("duration"), duration);
    o.insert(QStringLiteral("durationType"), durationTypeName(durationType));
    putIfSet(o, QStringLiteral("durationDisplay"), durationDisplay);
    putIfSet(o, QStringLiteral("businessId"), businessId);
    putIfSet(o, QStringLiteral("createdAt"), createdAt);
    putIfSet(o, QStringLiteral("updatedAt"), updatedAt);
    return o;
}

QString Warranty::toString() const
{
    return QStringLiteral("Warranty(localId: %1, id: %2, name: %3, description: %4, duration: %5, durationType: "
                          "DurationType.%6, durationDisplay: %7, businessId: %8, createdAt: %9, ")
               .arg(text(localId), text(id), name, text(description), QString::number(duration),
                    durationTypeName(durationType), text(durationDisplay), text(businessId), text(createdAt))
           + QStringLiteral("updatedAt: ") + text(updatedAt) + QLatin1Char(')');
}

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
