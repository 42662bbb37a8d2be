#include "features/business_settings/models/settings_json.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace settings_json {

namespace {

QJsonValue present(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        throw JsonReadError(key, QStringLiteral("required value is missing"));
    if (v.isNull())
        throw JsonReadError(key, QStringLiteral("required value is null"));
    return v;
}

[[noreturn]] void wrongType(const QString& key, const QString& wanted, const QJsonValue& v)
{
    throw JsonReadError(key, QStringLiteral("expected %1, got %2").arg(wanted, jsonTypeName(v)));
}

qint64 truncated(const QString& key, const QJsonValue& v)
{
    if (!v.isDouble())
        wrongType(key, QStringLiteral("a number"), v);
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
        throw JsonReadError(key, QStringLiteral("number out of range"));
    // Whole numbers kept as integers read exactly; others truncate toward zero.
    const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
    if (exact != std::numeric_limits<qint64>::min())
        return exact;
    return static_cast<qint64>(std::trunc(d));
}

} // namespace

qint64 requireInt(const QJsonObject& o, const QString& key) { return truncated(key, present(o, key)); }

std::optional<qint64> optionalInt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return truncated(key, v);
}

double requireDouble(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = present(o, key);
    if (!v.isDouble())
        wrongType(key, QStringLiteral("a number"), v);
    return v.toDouble();
}

std::optional<double> optionalDouble(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        wrongType(key, QStringLiteral("a number"), v);
    return v.toDouble();
}

QString requireString(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = present(o, key);
    if (!v.isString())
        wrongType(key, QStringLiteral("a text"), v);
    return v.toString();
}

std::optional<QString> optionalString(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        wrongType(key, QStringLiteral("a text"), v);
    return v.toString();
}

bool requireBool(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = present(o, key);
    if (!v.isBool())
        wrongType(key, QStringLiteral("true or false"), v);
    return v.toBool();
}

QJsonObject requireObject(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = present(o, key);
    if (!v.isObject())
        wrongType(key, QStringLiteral("an object"), v);
    return v.toObject();
}

QJsonObject mapOrEmpty(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        wrongType(key, QStringLiteral("an object"), v);
    return v.toObject();
}

QJsonArray arrayOrEmpty(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        wrongType(key, QStringLiteral("a list"), v);
    return v.toArray();
}

QStringList stringList(const QJsonObject& o, const QString& key)
{
    QStringList out;
    for (const QJsonValue& v : arrayOrEmpty(o, key)) {
        if (!v.isString())
            wrongType(key, QStringLiteral("a list of texts"), v);
        out.append(v.toString());
    }
    return out;
}

QMap<QString, QString> stringMap(const QJsonObject& o, const QString& key)
{
    QMap<QString, QString> out;
    const QJsonObject map = mapOrEmpty(o, key);
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().isString())
            wrongType(key + QLatin1Char('.') + it.key(), QStringLiteral("a text"), it.value());
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

QJsonValue optionalValue(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue optionalValue(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue optionalValue(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

QJsonObject stringMapJson(const QMap<QString, QString>& map)
{
    QJsonObject out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

bool deepEqual(const QJsonValue& a, const QJsonValue& b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    if (a.type() != b.type())
        return false;
    if (a.isObject()) {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        if (x.size() != y.size())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it) {
            const auto other = y.constFind(it.key());
            if (other == y.constEnd() || !deepEqual(it.value(), other.value()))
                return false;
        }
        return true;
    }
    if (a.isArray()) {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!deepEqual(x.at(i), y.at(i)))
                return false;
        return true;
    }
    return a == b;
}

QString textForm(const QString& name, const JsonMembers& fields)
{
    QStringList parts;
    parts.reserve(fields.size());
    for (const auto& [key, value] : fields) {
        QString text;
        if (value.isObject())
            text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        else if (value.isArray())
            text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        else if (value.isNull() || value.isUndefined())
            text = QStringLiteral("null");
        else
            text = jsonValueText(value);
        parts.append(key + QStringLiteral(": ") + text);
    }
    return name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace settings_json
