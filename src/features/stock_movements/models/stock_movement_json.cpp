/*
 * Reads the date-time texts of stock records by trying one format after another, and writes
 * date-times as ISO 8601 without milliseconds.
 */
#include "features/stock_movements/models/stock_movement_json.h"

#include "core/json/json_fields.h"

namespace stock_movement_json {

QDateTime parseServerDate(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Covers a space-separated text with fractions, which the pattern above does not match:
    // "2024-03-05 10:20:30.250" is tried as "2024-03-05T10:20:30.250".
    if (!d.isValid())
        d = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    return d;
}

QDateTime requiredDate(const QJsonObject& o, const QString& key)
{
    const QString text = jsonfields::requiredString(o, key);
    const QDateTime d = parseServerDate(text);
    if (!d.isValid())
        throw JsonReadError(key, QStringLiteral("invalid date-time text \"%1\"").arg(text));
    return d;
}

QString isoText(const QDateTime& d) { return d.toString(Qt::ISODate); }

} // namespace stock_movement_json
