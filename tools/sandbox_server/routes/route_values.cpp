/*
 * Converts JSON values into C++ and SQL values, and formats amounts, HTML text and clock readings
 * as text. Readers report unusable input as an empty optional, SQL NULL or an empty string instead
 * of throwing, so callers decide what is an error. The flag reader builds on numberOf, and both
 * trimmed-text variants build on trimmedText.
 */
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>

#include <cmath>

namespace sandbox {

QJsonValue orNull(const QJsonValue& value)
{
    // Inserting an undefined value into a QJsonObject drops the key, while null keeps it.
    return value.isUndefined() ? QJsonValue() : value;
}

std::optional<double> numberOf(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        // Qt also parses "inf" and "nan" successfully, hence the finite check.
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<double> numberOrFlagOf(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    return numberOf(value);
}

std::optional<std::string> trimmedText(const QJsonObject& body, const QString& key)
{
    const QJsonValue v = body.value(key);
    if (!v.isString())
        return std::nullopt;
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

SqlValue trimmedTextOrNull(const QJsonObject& body, const QString& key)
{
    if (auto text = trimmedText(body, key))
        return std::move(*text);
    return sqlNull();
}

std::string trimmedTextOrEmpty(const QJsonObject& body, const QString& key)
{
    return trimmedText(body, key).value_or(std::string());
}

QString money(double amount)
{
    return QString::number(amount, 'f', 4);
}

QString htmlEscaped(QString text)
{
    // The ampersand goes first; otherwise "<" would end as "&amp;lt;".
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

std::string nowUtcMillis()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

std::string nowUtcMicros()
{
    // Qt's clock stops at milliseconds, so the last three digits are fixed zeros.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z")).toStdString();
}

std::string nowLocalText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

} // namespace sandbox
