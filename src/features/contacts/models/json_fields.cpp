/*
 * Reads typed values strictly out of JSON objects and writes optional ones back. The optional
 * readers keep two cases apart: a missing or null key gives none, while a value of another kind
 * throws through wrongKind(). The required readers build on them and throw for the first case as
 * well. Writing leaves unset values out, so they read back as none.
 */
#include "features/contacts/models/json_fields.h"

#include <QJsonDocument>

#include <cmath>

namespace contact_json {
namespace {

// Does not return, so a reader can convert right after its check. The text "7" under "id" reports:
// "id" must be a number, got 7. Filling the three places in one arg() call keeps a "%1" inside the
// value from being replaced.
[[noreturn]] void wrongKind(const QString& key, const char* wanted, const QJsonValue& v)
{
    throw ContactFormatError(QStringLiteral("type error: \"%1\" must be %2, got %3")
                                 .arg(key, QString::fromLatin1(wanted), textOf(v)));
}

bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

} // namespace

std::optional<qint64> optInt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble())
        wrongKind(key, "a number", v);
    // Cuts toward zero: 7.9 gives 7 and -7.9 gives -7.
    return qint64(std::trunc(v.toDouble()));
}

qint64 requiredInt(const QJsonObject& o, const QString& key)
{
    const auto v = optInt(o, key);
    // Tests presence, not the value, so an id of 0 passes.
    if (!v)
        throw ContactFormatError(QStringLiteral("type error: \"%1\" is required").arg(key));
    return *v;
}

std::optional<double> optReal(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble())
        wrongKind(key, "a number", v);
    return v.toDouble();
}

double requiredReal(const QJsonObject& o, const QString& key)
{
    const auto v = optReal(o, key);
    if (!v)
        throw ContactFormatError(QStringLiteral("type error: \"%1\" is required").arg(key));
    return *v;
}

std::optional<QString> optText(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        wrongKind(key, "a text", v);
    return v.toString();
}

QString requiredText(const QJsonObject& o, const QString& key)
{
    const auto v = optText(o, key);
    // Empty text counts as present; just a missing or null key fails here.
    if (!v)
        throw ContactFormatError(QStringLiteral("type error: \"%1\" is required").arg(key));
    return *v;
}

bool boolOr(const QJsonObject& o, const QString& key, bool fallback)
{
    // The fallback covers a missing or null key alone; a 1 or "true" still throws in optBool().
    return optBool(o, key).value_or(fallback);
}

std::optional<bool> optBool(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isBool())
        wrongKind(key, "a boolean", v);
    return v.toBool();
}

void put(QJsonObject& o, const QString& key, const std::optional<qint64>& v)
{
    // JSON numbers are written as doubles here, which hold whole numbers exactly up to 2^53.
    if (v)
        o.insert(key, double(*v));
}
void put(QJsonObject& o, const QString& key, const std::optional<double>& v)
{
    if (v)
        o.insert(key, *v);
}
void put(QJsonObject& o, const QString& key, const std::optional<QString>& v)
{
    if (v)
        o.insert(key, *v);
}
void put(QJsonObject& o, const QString& key, const std::optional<bool>& v)
{
    if (v)
        o.insert(key, *v);
}

QString textOf(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // The bound lies just under 2^53, so the whole number is exact and the cast stays within
        // qint64. 5.0 prints as "5"; 2.5 goes on to the general form below.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15) {
            // A whole JSON number that arrived as an integer prints as one; QJsonValue
            // cannot tell 1 from 1.0, so integers print without a fraction.
            return QString::number(qint64(d));
        }
        // Seventeen significant digits are enough to read the same double back, at the price of
        // long forms: 0.1 prints as "0.10000000000000001".
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

QString optToString(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString optToString(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
// QString::number() keeps six significant digits by default, so 1234.567 gives "1234.57".
QString optToString(const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

} // namespace contact_json
