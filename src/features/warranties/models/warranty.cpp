#include "features/warranties/models/warranty.h"

#include "core/json/json_fields.h"

using namespace jsonfields;

namespace {

// By DurationType: its name, and the duration's unit in one and in several.
const char* const kWarrantyDurationTypes[][3] = {{"days", "Day", "Days"}, {"months", "Month", "Months"}, {"years", "Year", "Years"}};

} // namespace

QString durationTypeName(DurationType type) { return QLatin1String(kWarrantyDurationTypes[int(type)][0]); }

std::optional<DurationType> durationTypeFromName(const QString& name)
{
    for (int i = 0; i < 3; ++i)
        if (name == QLatin1String(kWarrantyDurationTypes[i][0]))
            return DurationType(i);
    return std::nullopt;
}

DurationType durationTypeOrDays(const QString& name) { return durationTypeFromName(name).value_or(DurationType::days); }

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
    return QString::number(duration) + QLatin1Char(' ') + QLatin1String(kWarrantyDurationTypes[int(durationType)][duration == 1 ? 1 : 2]);
}
