#include "core/json/json_fields.h"

#include <QJsonDocument>

#include <cmath>

namespace jsonfields {

void fail(const QString& key, const QString& expected, const QJsonValue& got)
{
    throw JsonReadError(key, QStringLiteral("expected %1, got %2").arg(expected, jsonTypeName(got)));
}

namespace {
int truncated(const QString& key, const QJsonValue& v)
{
    const double d = v.toDouble();
    if (!std::isfinite(d) || d > 2147483647.0 || d < -2147483648.0)
        fail(key, QStringLiteral("an integer"), v);
    return int(std::trunc(d));
}
} // namespace

int requiredInt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        fail(key, QStringLiteral("a number"), v);
    return truncated(key, v);
}

std::optional<int> optionalInt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isDouble())
        fail(key, QStringLiteral("a number"), v);
    return truncated(key, v);
}

namespace {
qint64 truncated64(const QString& key, const QJsonValue& v)
{
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) >= 9007199254740992.0)
        fail(key, QStringLiteral("an integer"), v);
    return qint64(std::trunc(d));
}
} // namespace

qint64 requiredInt64(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        fail(key, QStringLiteral("a number"), v);
    return truncated64(key, v);
}

std::optional<qint64> optionalInt64(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isDouble())
        fail(key, QStringLiteral("a number"), v);
    return truncated64(key, v);
}

double requiredDouble(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        fail(key, QStringLiteral("a number"), v);
    return v.toDouble();
}

std::optional<double> optionalDouble(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isDouble())
        fail(key, QStringLiteral("a number"), v);
    return v.toDouble();
}

QString requiredString(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        fail(key, QStringLiteral("a text"), v);
    return v.toString();
}

std::optional<QString> optionalString(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isString())
        fail(key, QStringLiteral("a text"), v);
    return v.toString();
}

bool requiredBool(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isBool())
        fail(key, QStringLiteral("a bool"), v);
    return v.toBool();
}

bool boolOr(const QJsonObject& o, const QString& key, bool fallback)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return fallback;
    if (!v.isBool())
        fail(key, QStringLiteral("a bool"), v);
    return v.toBool();
}

std::optional<bool> optionalBool(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isBool())
        fail(key, QStringLiteral("a bool"), v);
    return v.toBool();
}

std::optional<QJsonObject> optionalObject(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isObject())
        fail(key, QStringLiteral("a map"), v);
    return v.toObject();
}

std::optional<QStringList> optionalStringList(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isArray())
        fail(key, QStringLiteral("a list"), v);
    QStringList out;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isString())
            fail(key, QStringLiteral("a list of texts"), e);
        out.append(e.toString());
    }
    return out;
}

std::optional<QDateTime> optionalDate(const QJsonObject& o, const QString& key)
{
    const std::optional<QString> s = optionalString(o, key);
    if (!s)
        return std::nullopt;
    QDateTime d = QDateTime::fromString(*s, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(*s, Qt::ISODate);
    if (!d.isValid())
        throw JsonReadError(key, QStringLiteral("invalid date-time text \"%1\"").arg(*s));
    return d;
}

QString text(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString text(const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString text(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString text(const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString text(const std::optional<QDateTime>& v)
{
    return v ? v->toString(Qt::ISODateWithMs) : QStringLiteral("null");
}
QString text(const std::optional<QStringList>& v)
{
    return v ? QLatin1Char('[') + v->join(QStringLiteral(", ")) + QLatin1Char(']') : QStringLiteral("null");
}
QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString text(const QJsonValue& v)
{
    if (v.isObject())
        return compactText(v.toObject());
    if (v.isArray())
        return compactText(v.toArray());
    return jsonValueText(v);
}

QString textOrEmpty(const QJsonValue& v) { return isAbsent(v) ? QString() : text(v); }

QString compactText(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
QString compactText(const QJsonArray& a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

namespace {
std::optional<QJsonDocument> parse(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return doc;
}
} // namespace

std::optional<QJsonObject> decodeJsonMap(const std::optional<QString>& text)
{
    const auto doc = parse(text);
    if (!doc || !doc->isObject())
        return std::nullopt;
    return doc->object();
}

std::optional<QJsonArray> decodeJsonArray(const std::optional<QString>& text)
{
    const auto doc = parse(text);
    if (!doc || !doc->isArray())
        return std::nullopt;
    return doc->array();
}

std::optional<QStringList> decodeJsonList(const std::optional<QString>& text)
{
    const auto array = decodeJsonArray(text);
    if (!array)
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& v : *array) {
        if (!v.isString())
            return std::nullopt;
        out.append(v.toString());
    }
    return out;
}

} // namespace jsonfields
