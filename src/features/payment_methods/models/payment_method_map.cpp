/*
 * Converts payment methods between JSON and a list of key and label pairs that keeps the server's
 * order. QJsonObject sorts its keys, so the order has to be read from the raw text: Scanner walks
 * the bytes, objectKeyOrder returns the keys as written, and fromObject joins that order with the
 * parsed values. toJsonText writes the pairs in list order, and fromJsonText restores them from
 * such a text.
 */
#include "features/payment_methods/models/payment_method_map.h"

#include "core/json/json_readers.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace payment_methods {
namespace {
// A tiny scanner over JSON text, enough to list the keys of an object in order.
struct Scanner {
    // Only a reference, so the bytes must outlive the scanner. The methods share the position i
    // and move it forward as they read.
    const QByteArray& s;
    qsizetype i = 0;

    void ws()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t'))
            ++i;
    }
    // Returns the raw text with its quotes and escapes; object() decodes it later. On success i
    // stands just behind the closing quote.
    bool string(QByteArray* out)
    {
        if (i >= s.size() || s[i] != '"')
            return false;
        const qsizetype start = i;
        ++i;
        while (i < s.size() && s[i] != '"') {
            // Skips the escaped byte too, so \" does not end the string. A backslash as last byte
            // carries i past the end, which the check after the loop treats as unterminated.
            if (s[i] == '\\')
                ++i;
            ++i;
        }
        if (i >= s.size())
            return false;
        ++i;
        if (out)
            *out = s.mid(start, i - start);
        return true;
    }
    // Reports the value as a half-open span: in {"a":{"b":1}} the value of "a" runs from 5 to 12,
    // end excluded.
    bool value(qsizetype* begin = nullptr, qsizetype* end = nullptr)
    {
        ws();
        if (begin)
            *begin = i;
        if (i >= s.size())
            return false;
        if (s[i] == '"') {
            if (!string(nullptr))
                return false;
        } else if (s[i] == '{' || s[i] == '[') {
            // Braces and brackets share one counter and are not matched by kind. Strings are
            // skipped whole, so a brace inside a text does not change the depth.
            int depth = 0;
            while (i < s.size()) {
                if (s[i] == '"') {
                    if (!string(nullptr))
                        return false;
                    continue;
                }
                if (s[i] == '{' || s[i] == '[')
                    ++depth;
                else if (s[i] == '}' || s[i] == ']') {
                    if (--depth == 0) {
                        ++i;
                        break;
                    }
                }
                ++i;
            }
            // Still above zero means the text ended before the value was closed.
            if (depth != 0)
                return false;
        } else {
            // Numbers, true, false and null are not checked, just read up to the next delimiter;
            // blanks before it belong to the span.
            while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']')
                ++i;
        }
        if (end)
            *end = i;
        return true;
    }
    // Keys of the object at i; each key with the span of its value.
    bool object(QList<std::pair<QString, std::pair<qsizetype, qsizetype>>>* entries)
    {
        ws();
        if (i >= s.size() || s[i] != '{')
            return false;
        ++i;
        ws();
        if (i < s.size() && s[i] == '}')
            return true;
        while (i < s.size()) {
            ws();
            QByteArray key;
            if (!string(&key))
                return false;
            ws();
            if (i >= s.size() || s[i] != ':')
                return false;
            ++i;
            qsizetype b = 0, e = 0;
            if (!value(&b, &e))
                return false;
            // Wrapped in brackets, the quoted key is a complete JSON document, so Qt's parser
            // resolves its escapes.
            const QJsonDocument decoded = QJsonDocument::fromJson("[" + key + "]");
            entries->append({decoded.array().at(0).toString(), {b, e}});
            ws();
            // After a comma another key is required, so {"a":1,} is rejected in the next round.
            if (i < s.size() && s[i] == ',') {
                ++i;
                continue;
            }
            // Stops at the closing brace; whatever follows it is not examined.
            return i < s.size() && s[i] == '}';
        }
        return false;
    }
};
} // namespace

std::optional<QStringList> objectKeyOrder(const QByteArray& json, const QString& member)
{
    Scanner scanner{json};
    QList<std::pair<QString, std::pair<qsizetype, qsizetype>>> entries;
    if (!scanner.object(&entries))
        return std::nullopt;
    if (!member.isEmpty()) {
        // The first entry with that name decides. If its value is not an object, the inner call
        // returns nothing, and so does this one.
        for (const auto& [key, span] : entries) {
            if (key == member) {
                const QByteArray inner = json.mid(span.first, span.second - span.first);
                return objectKeyOrder(inner);
            }
        }
        return std::nullopt;
    }
    QStringList keys;
    for (const auto& entry : entries)
        keys << entry.first;
    return keys;
}

PaymentMethodMap fromObject(const QJsonObject& object, const QStringList& order)
{
    PaymentMethodMap out;
    QStringList keys;
    // Keys the object lacks are dropped and repeated ones keep their first place: the order cash,
    // card, cash with an object holding card, cash and other gives cash, card, other.
    for (const QString& key : order)
        if (object.contains(key) && !keys.contains(key))
            keys << key;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!keys.contains(it.key()))
            keys << it.key();
    for (const QString& key : keys) {
        const QJsonValue v = object.value(key);
        // A JSON null becomes the text "null", so the entry keeps its place in the list.
        out.append({key, v.isNull() ? QStringLiteral("null") : jsonValueText(v)});
    }
    return out;
}

QByteArray toJsonText(const PaymentMethodMap& map)
{
    QByteArray out = "{";
    for (const auto& [key, label] : map) {
        if (out.size() > 1)
            out += ',';
        // Each key and value written through the JSON writer for correct escaping.
        const QByteArray pair = QJsonDocument(QJsonObject{{key, label}}).toJson(QJsonDocument::Compact);
        // Cuts the outer braces off the one-pair object: {"cash":"Cash"} has 15 bytes, and the 13
        // between the braces are appended.
        out += pair.mid(1, pair.size() - 2);
    }
    return out + '}';
}

PaymentMethodMap fromJsonText(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // A valid array parses without an error, hence the second condition and a message of its own.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppException(error.error != QJsonParseError::NoError ? error.errorString()
                                                                    : QStringLiteral("not a JSON object"));
    // If the scanner finds no order, the empty list makes fromObject fall back to the object's own
    // sorted order.
    return fromObject(doc.object(), objectKeyOrder(text).value_or(QStringList()));
}

} // namespace payment_methods
