#include "core/forms/form_record.h"

namespace form_fields {

QJsonObject recordOf(const std::vector<FormField>& fields, const QJsonObject& values)
{
    QJsonObject record;
    for (const FormField& f : fields) {
        if (f.shownWhen && !f.shownWhen(values))
            continue;
        const QJsonValue value = values.value(f.key);
        switch (f.kind) {
        case FormField::Kind::text:
        case FormField::Kind::multiline: {
            const QString text = textOf(value).trimmed();
            record.insert(f.key, text.isEmpty() && !f.required ? QJsonValue() : QJsonValue(text));
            break;
        }
        case FormField::Kind::duration:
            record.insert(f.unitKey, values.value(f.unitKey));
            [[fallthrough]];
        case FormField::Kind::number: {
            const QString text = textOf(value).trimmed();
            record.insert(f.key, text.isEmpty() ? QJsonValue() : QJsonValue(text.toDouble()));
            break;
        }
        default:
            record.insert(f.key, value.isUndefined() ? QJsonValue() : value);
            break;
        }
    }
    return record;
}

} // namespace form_fields
