/*
 * Backs the field rules with the conversions that need more than a line: the error for a value of
 * the wrong kind, date-time parsing and printing, and text for a raw JSON value. Text with a zone
 * or offset is turned into a UTC date-time and prints with "Z"; text without one stays local time
 * and prints bare.
 */
#include "features/sell/models/model_fields.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

namespace sell_model_fields {

void fail(const QString& key, const QString& expected, const QJsonValue& got)
{
    throw JsonReadError(key, QStringLiteral("type '%1' is not a subtype of type '%2'").arg(jsonTypeName(got), expected));
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    static const QRegularExpression kIso(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?)?(Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const auto m = kIso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    // Padding and cutting to three digits gives milliseconds: ".5" becomes "500", ".123456"
    // becomes 123.
    if (m.hasCaptured(7))
        ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.hasCaptured(4) ? m.captured(4).toInt() : 0, m.hasCaptured(5) ? m.captured(5).toInt() : 0,
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0, ms);
    // The pattern checks only digit counts, so 2024-02-30 or 25:00 gets this far and is turned
    // down here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time);
    QDateTime utc(date, time, Qt::UTC);
    if (zone != QLatin1String("Z")) {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        // An offset ahead of UTC is subtracted: 14:07+05:30 goes back 19800 seconds to 08:37 UTC.
        utc = utc.addSecs(-sign * (hours * 3600 + minutes * 60));
    }
    return utc;
}

QString dateTimeText(const QDateTime& v)
{
    QString text = v.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (v.timeSpec() == Qt::UTC)
        text += QLatin1Char('Z');
    return text;
}

QString textOf(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("null");
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

} // namespace sell_model_fields
