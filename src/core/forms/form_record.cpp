#include "core/forms/form_record.h"

#include "core/utils/formatters.h"

namespace form_fields {

QJsonObject recordOf(const std::vector<FormField>& fields, const QJsonObject& values, bool editing)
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
            if (text.isEmpty() && !f.required && f.blankLeftOutOnCreate && !editing)
                break;
            record.insert(f.key, text.isEmpty() && !f.required ? QJsonValue() : QJsonValue(text));
            break;
        }
        case FormField::Kind::duration:
            record.insert(f.unitKey, values.value(f.unitKey));
            [[fallthrough]];
        case FormField::Kind::number: {
            // A decimal comma is read as the point, as the number checks read it.
            const QString text = textOf(value).trimmed();
            record.insert(f.key, text.isEmpty() ? QJsonValue() : QJsonValue(Formatters::parseDecimal(text).value_or(0.0)));
            break;
        }
        default:
            record.insert(f.key, value.isUndefined() ? QJsonValue() : value);
            break;
        }
    }
    return record;
}

QJsonObject valuesInOrder(const std::vector<FormField>& fields, const std::vector<QJsonValue>& values)
{
    QJsonObject out;
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
        out.insert(fields[i].key, values[i]);
    return out;
}

} // namespace form_fields
