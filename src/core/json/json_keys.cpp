#include "core/json/json_keys.h"

#include "core/json/json_readers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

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
    static const QRegularExpression re(QStringLiteral("_([a-z0-9])"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(key);
    while (it.hasNext()) {
        const auto m = it.next();
        out += key.mid(last, m.capturedStart() - last);
        out += m.captured(1).toUpper();
        last = m.capturedEnd();
    }
    out += key.mid(last);
    return out;
}

QJsonValue numericIdsFromText(const QJsonValue& value, const QSet<QString>& idKeys)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (idKeys.contains(it.key()) && it.value().isString())
                out.insert(it.key(), numberFromText(it.value().toString()));
            else
                out.insert(it.key(), numericIdsFromText(it.value(), idKeys));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(numericIdsFromText(element, idKeys));
        return out;
    }
    return value;
}

QJsonValue withCamelKeys(const QJsonValue& value, const JsonKeyTypes& types)
{
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), withCamelKeys(it.value(), types));
        for (auto it = in.begin(); it != in.end(); ++it) {
            const QString camel = camelCaseKey(it.key());
            if (!out.contains(camel))
                out.insert(camel, out.value(it.key()));
        }
        for (const QString& key : out.keys())
            out.insert(key, typedValue(key, out.value(key), types));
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
