/*
 * Reads JSON values into the field types of a record and renders field values as text, for the
 * functions that the header's macros generate. A reader looks the value up by key, checks its JSON
 * type and either converts it or throws a JsonReadError naming the key, the expected shape and the
 * type found. List readers go through optionalArray first, so an absent or null key is settled
 * before the elements are checked one by one. The textOf overloads call one another for nested
 * values, down to plain texts and numbers.
 */
#include "core/online_resource/online_record.h"

#include "core/json/json_readers.h"

#include <QJsonDocument>

#include <charconv>
#include <cmath>

namespace online_record {

namespace {
// Never returns, so callers can convert right after their type check without an else branch. A
// missing key arrives here as an Undefined value and so fails like a wrong type.
[[noreturn]] void recordFieldFails(const QString& key, const char* expected, const QJsonValue& v)
{
    throw JsonReadError(key, QStringLiteral("expected %1, got %2").arg(QLatin1String(expected), jsonTypeName(v)));
}
} // namespace

QJsonArray requiredArray(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        recordFieldFails(key, "a list", v);
    return v.toArray();
}

std::optional<QJsonArray> optionalArray(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    // Only absent and null are excused; a text or a map under the key still throws in
    // requiredArray.
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return requiredArray(o, key);
}

QJsonObject requiredObject(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        recordFieldFails(key, "a map", v);
    return v.toObject();
}

// The key is that of the enclosing list, since an element has none of its own.
QJsonObject elementObject(const QJsonValue& e, const QString& key)
{
    if (!e.isObject())
        recordFieldFails(key, "a list of maps", e);
    return e.toObject();
}

void readJsonField(const QJsonObject& o, const QString& k, QJsonObject& v)
{
    v = o.value(k).isObject() ? o.value(k).toObject() : requiredObject(o, k);
}

void readJsonField(const QJsonObject& o, const QString& k, std::optional<QJsonObject>& v)
{
    const QJsonValue value = o.value(k);
    if (value.isNull() || value.isUndefined())
        v.reset();
    else
        v = requiredObject(o, k);
}

namespace {
QStringList textsOf(const QJsonArray& array, const QString& key)
{
    QStringList out;
    for (const QJsonValue& e : array) {
        if (!e.isString())
            recordFieldFails(key, "a list of texts", e);
        out.append(e.toString());
    }
    return out;
}
QList<int> integersOf(const QJsonArray& array, const QString& key)
{
    QList<int> out;
    for (const QJsonValue& e : array) {
        // One element of another type, null included, rejects the whole list. Fractions are cut
        // toward zero: 2.7 becomes 2.
        if (!e.isDouble())
            recordFieldFails(key, "a list of numbers", e);
        out.append(int(e.toDouble()));
    }
    return out;
}
} // namespace

void readJsonField(const QJsonObject& o, const QString& k, QStringList& v)
{
    const std::optional<QJsonArray> array = optionalArray(o, k);
    v = array ? textsOf(*array, k) : QStringList{};
}

void readJsonField(const QJsonObject& o, const QString& k, std::optional<QStringList>& v)
{
    const std::optional<QJsonArray> array = optionalArray(o, k);
    // Unlike the plain list above, this keeps absent apart from empty: no key gives nullopt, []
    // gives a set but empty list.
    v = array ? std::optional<QStringList>(textsOf(*array, k)) : std::nullopt;
}

void readJsonField(const QJsonObject& o, const QString& k, QList<int>& v)
{
    const std::optional<QJsonArray> array = optionalArray(o, k);
    v = array ? integersOf(*array, k) : QList<int>{};
}

void readJsonField(const QJsonObject& o, const QString& k, std::optional<QList<int>>& v)
{
    const std::optional<QJsonArray> array = optionalArray(o, k);
    v = array ? std::optional<QList<int>>(integersOf(*array, k)) : std::nullopt;
}

void readJsonField(const QJsonObject& o, const QString& k, QDateTime& v)
{
    std::optional<QDateTime> read;
    entity_fields::readJsonField(o, k, read);
    // The optional reader accepts a missing date; a plain field does not, so an empty result
    // becomes an error and v keeps its old value.
    if (!read)
        recordFieldFails(k, "a date-time text", o.value(k));
    v = *read;
}

void readJsonField(const QJsonObject& o, const QString& k, QList<QJsonObject>& v)
{
    // Cleared before the early return, so an absent key leaves an empty list rather than earlier
    // contents.
    v.clear();
    const std::optional<QJsonArray> array = optionalArray(o, k);
    if (!array)
        return;
    for (const QJsonValue& e : *array)
        v.append(elementObject(e, k));
}

QString textOf(const QString& v) { return v; }
QString textOf(int v) { return QString::number(v); }
QString textOf(qint64 v) { return QString::number(v); }
QString textOf(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

QString textOf(double v)
{
    // NaN and the infinities must leave before the digits are made: to_chars would write "inf",
    // and the ending added below would turn it into "inf.0".
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Plain digits at every size (200000.0, never 2e+05): the shortest text
    // that reads back as the same number; whole ones keep ".0". The largest
    // double has 309 digits before the point, the smallest 324 after it.
    char buffer[400];
    // to_chars writes no terminating zero, so the length comes from the end pointer. 1500 gives
    // "1500" and then gains ".0"; 0.25 stays as it is.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed).ptr;
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString textOf(const QDateTime& v)
{
    if (!v.isValid())
        return QStringLiteral("null");
    QString text = v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Only UTC is marked; other times show their own clock reading with no offset.
    if (v.timeSpec() == Qt::UTC)
        text += QLatin1Char('Z');
    return text;
}

QString textOf(const QDate& v)
{
    // Midnight in local time, hence without a Z: "2026-03-01 00:00:00.000".
    return v.isValid() ? textOf(QDateTime(v, QTime(0, 0))) : QStringLiteral("null");
}

// hashOf builds on this text for the entries of a QJsonObject, so equal values must give equal
// text. The reverse is not needed: the text "3" and the number 3 look the same, which costs only a
// hash collision.
QString textOf(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return textOf(v.toBool());
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // JSON does not tell 3 from 3.0: a whole number is written as one.
        if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        // Fractions and whole numbers from 9007199254740992 up end here: 2.5 gives "2.5", the
        // bound itself "9007199254740992.0".
        return textOf(d);
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue& e : v.toArray())
            parts.append(textOf(e));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QJsonValue::Object:
        return textOf(v.toObject());
    }
    return {};
}

QString textOf(const QJsonObject& v)
{
    QStringList parts;
    // Keys come out sorted, so insertion order does not show: b = 1 and a = [2, null] give "{a:
    // [2, null], b: 1}".
    for (auto it = v.begin(); it != v.end(); ++it)
        parts.append(it.key() + QStringLiteral(": ") + textOf(it.value()));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString textOf(const QStringList& v)
{
    return QLatin1Char('[') + v.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace online_record
