#pragma once

#include "core/json/json_readers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// What the stock adjustment and stock transfer records read alike.
namespace stock_movement_json {

// A date-time as the server writes it: ISO 8601, or "yyyy-MM-dd HH:mm:ss";
// invalid when it is neither.
QDateTime parseServerDate(const QString& text);
// A required date-time text; missing, of another kind or unreadable throws JsonReadError.
QDateTime requiredDate(const QJsonObject& o, const QString& key);
QString isoText(const QDateTime& d);

// The record's product lines under `key`: missing or null reads none; a value
// that is no list, or a line that is no object, throws JsonReadError.
template <class Line>
QList<Line> lines(const QJsonObject& o, const QString& key)
{
    QList<Line> out;
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return out;
    if (!v.isArray())
        throw JsonReadError(key, QStringLiteral("not a list"));
    for (const QJsonValue& line : v.toArray()) {
        if (!line.isObject())
            throw JsonReadError(key, QStringLiteral("a line is not an object"));
        out.append(Line::fromJson(line.toObject()));
    }
    return out;
}

template <class Line>
QJsonArray linesJson(const QList<Line>& lines)
{
    QJsonArray out;
    for (const Line& l : lines)
        out.append(l.toJson());
    return out;
}

} // namespace stock_movement_json
