#pragma once

#include <QJsonValue>
#include <QLocale>
#include <QString>

#include <optional>

namespace form_fields {

// A number field's text read as a number, blanks around it allowed; none when it does not read.
inline std::optional<double> numberOf(const QJsonValue& value)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// A stored number as a number field first shows it: its shortest form (or
// `precision` significant digits), a whole number with ".0" ("12.0", "2.5").
inline QString decimalText(double number, int precision = QLocale::FloatingPointShortest)
{
    QString text = QString::number(number, 'g', precision);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace form_fields
