#pragma once

#include <QJsonValue>

#include <optional>

namespace form_fields {

// A number field's text read as a number, blanks around it allowed; none when it does not read.
inline std::optional<double> numberOf(const QJsonValue& value)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace form_fields
