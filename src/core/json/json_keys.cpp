#include "core/json/json_keys.h"

#include "core/json/json_readers.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

// Integer when the text is one, else a real, else null.
QJsonValue numberFromText(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 i = t.toLongLong(&ok);
    if (ok)
        return QJsonValue(i);
    const double d = t.toDouble(&ok);
    if (ok)
        return QJsonValue(d);
    return QJsonValue(QJsonValue::Null);
}

// Whether typedValue may change a value under `key`: most keys of a record have no type to give.
bool typedKey(const QString& key, const JsonKeyTypes& types)
{
    return types.numbers.contains(key) || types.texts.contains(key) || types.flags.contains(key)
           || key.endsWith(QLatin1String("Ids")) || key.endsWith(QLatin1String("_ids"));
}

QJsonValue typedValue(const QString& key, const QJsonValue& value, const JsonKeyTypes& types)
{
    if (value.isNull())
        return value;
    if (value.isArray() && (key.endsWith(QLatin1String("Ids")) || key.endsWith(QLatin1String("_ids")))) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray()) {
            bool ok = false;
            const qint64 i = element.isString() ? element.toString().toLongLong(&ok) : 0;
            out.append(ok ? QJsonValue(i) : element);
        }
        return out;
    }
    if (value.isString() && types.numbers.contains(key))
        return numberFromText(value.toString());
    if ((value.isDouble() || value.isBool()) && types.texts.contains(key))
        return jsonValueText(value);
    if (!value.isBool() && types.flags.contains(key)) {
        const bool on = (value.isDouble() && value.toDouble() == 1)
                        || (value.isString() && (value.toString() == QLatin1String("1") || value.toString() == QLatin1String("true")));
        return on;
    }
    return value;
}
} // namespace

QString camelCaseKey(const QString& key)
{
    // An underscore before a lower-case letter or a digit goes, and the
    // letter is raised. Walked by hand: records of thousands of rows pass here.
    if (!key.contains(QLatin1Char('_')))
        return key;
    // The keys of a list repeat record after record: each is worked out once per thread.
    thread_local QHash<QString, QString> known;
    if (const auto hit = known.constFind(key); hit != known.constEnd())
        return hit.value();
    if (known.size() > 4096)
        known.clear();
    QString out;
    out.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        const QChar next = i + 1 < key.size() ? key.at(i + 1) : QChar();
        if (c == QLatin1Char('_') && ((next >= QLatin1Char('a') && next <= QLatin1Char('z'))
                                      || (next >= QLatin1Char('0') && next <= QLatin1Char('9')))) {
            out += next.toUpper();
            ++i;
        } else {
            out += c;
        }
    }
    known.insert(key, out);
    return out;
}

namespace {

// The value with its text ids made numbers, or none when it holds no text id
// under `idKeys`: a page of a thousand products passes here, and most hold
// none, so nothing is copied unless something changes.
std::optional<QJsonValue> numericIdsChanged(const QJsonValue& value, const QSet<QString>& idKeys)
{
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        std::optional<QJsonObject> out;
        for (auto it = in.begin(); it != in.end(); ++it) {
            const QJsonValue v = it.value();
            std::optional<QJsonValue> changed;
            if (v.isString()) {
                if (idKeys.contains(it.key()))
                    changed = numberFromText(v.toString());
            } else if (v.isObject() || v.isArray()) {
                changed = numericIdsChanged(v, idKeys);
            }
            if (!changed)
                continue;
            if (!out)
                out = in;
            out->insert(it.key(), *changed);
        }
        if (!out)
            return std::nullopt;
        return QJsonValue(*out);
    }
    if (value.isArray()) {
        const QJsonArray in = value.toArray();
        std::optional<QJsonArray> out;
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QJsonValue element = in.at(i);
            if (!element.isObject() && !element.isArray())
                continue;
            std::optional<QJsonValue> changed = numericIdsChanged(element, idKeys);
            if (!changed)
                continue;
            if (!out)
                out = in;
            out->replace(i, *changed);
        }
        if (!out)
            return std::nullopt;
        return QJsonValue(*out);
    }
    return std::nullopt;
}

} // namespace

QJsonValue numericIdsFromText(const QJsonValue& value, const QSet<QString>& idKeys)
{
    if (idKeys.isEmpty())
        return value;
    return numericIdsChanged(value, idKeys).value_or(value);
}

QJsonValue withCamelKeys(const QJsonValue& value, const JsonKeyTypes& types)
{
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        // The record as it came, with its camelCase forms added (a camelCase
        // key the server sent wins) and only the values that change put in
        // again: a list of thousands of records passes here.
        QJsonObject out = in;
        QSet<QString> added;
        for (auto it = in.begin(); it != in.end(); ++it) {
            const QString key = it.key();
            const QJsonValue raw = it.value();
            const bool nested = raw.isObject() || raw.isArray();
            const QJsonValue walked = nested ? withCamelKeys(raw, types) : raw;
            if (nested || typedKey(key, types))
                out.insert(key, typedValue(key, walked, types));
            QString camel = camelCaseKey(key);
            if (camel == key || in.contains(camel) || added.contains(camel))
                continue;
            out.insert(camel, typedKey(camel, types) ? typedValue(camel, walked, types) : walked);
            added.insert(std::move(camel));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(withCamelKeys(element, types));
        return out;
    }
    return value;
}
