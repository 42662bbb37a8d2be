/*
 * Turns a User into and out of its JSON form and into text. USER_FIELDS drives all three
 * conversions: each expands the list with its own macro, where the kind selects the reader and the
 * member's type selects the jsonOf or textOf overload. The readers are strict about kinds but
 * lenient about absence: a missing or null field takes its default, and a value of another kind
 * throws through wrongKind. The id is the exception and has to be there. A new kind needs a reader
 * here besides its member macro, and a new member type needs both overloads.
 */
#include "core/session/user.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>

namespace {

// Does not return, so the readers below call it without an else branch and the code after their
// check can rely on the kind.
[[noreturn]] void wrongKind(const QString& key, const char* expected)
{
    throw UserFormatError(QStringLiteral("User field \"%1\" is not %2.").arg(key, QLatin1String(expected)).toStdString());
}

// json.value() answers undefined for an absent key, so an absent key and an explicit null both
// count as no value.
bool missing(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

std::optional<QString> text(const QJsonObject& json, const QString& key)
{
    const QJsonValue v = json.value(key);
    if (missing(v))
        return std::nullopt;
    if (!v.isString())
        wrongKind(key, "a text");
    return v.toString();
}

// Cuts toward zero instead of rounding: 12.9 becomes 12 and -3.7 becomes -3.
qint64 truncated(const QJsonValue& v) { return qint64(std::trunc(v.toDouble())); }

std::optional<qint64> integer(const QJsonObject& json, const QString& key)
{
    const QJsonValue v = json.value(key);
    if (missing(v))
        return std::nullopt;
    if (!v.isDouble())
        wrongKind(key, "a number");
    return truncated(v);
}

// The fallback stands in for absence only: 0, 1 or "true" are not JSON booleans and throw.
bool boolean(const QJsonObject& json, const QString& key, bool fallback)
{
    const QJsonValue v = json.value(key);
    if (missing(v))
        return fallback;
    if (!v.isBool())
        wrongKind(key, "a boolean");
    return v.toBool();
}

std::optional<User::BankDetails> bank(const QJsonObject& json, const QString& key)
{
    const QJsonValue v = json.value(key);
    if (missing(v))
        return std::nullopt;
    if (!v.isObject())
        wrongKind(key, "an object");
    User::BankDetails out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // A null entry keeps its key without a text, so {"branch": null} stays different from {}.
        // An entry of another kind throws, and the error names the whole field, not the entry.
        if (it.value().isNull())
            out.insert(it.key(), std::nullopt);
        else if (it.value().isString())
            out.insert(it.key(), it.value().toString());
        else
            wrongKind(key, "an object of texts");
    }
    return out;
}

QList<qint64> locations(const QJsonObject& json, const QString& key)
{
    QList<qint64> out;
    const QJsonValue v = json.value(key);
    if (missing(v))
        return out;
    if (!v.isArray())
        wrongKind(key, "a list");
    for (const QJsonValue& p : v.toArray()) {
        // A null inside the list is not skipped: [1, null] throws, although a missing list just
        // reads as empty.
        if (!p.isDouble())
            wrongKind(key, "a list of numbers");
        out.append(truncated(p));
    }
    return out;
}

std::optional<User::Pivot> readPivot(const QJsonObject& json, const QString& key)
{
    const QJsonValue v = json.value(key);
    if (missing(v))
        return std::nullopt;
    if (!v.isObject())
        wrongKind(key, "an object");
    const QJsonObject o = v.toObject();
    User::Pivot p;
    // The nested keys go through the same reader, so an error names the inner key: {"pivot":
    // {"userId": "7"}} reports "userId".
    p.productId = integer(o, QStringLiteral("productId"));
    p.locationId = integer(o, QStringLiteral("locationId"));
    p.scheduleId = integer(o, QStringLiteral("scheduleId"));
    p.userId = integer(o, QStringLiteral("userId"));
    p.contactId = integer(o, QStringLiteral("contactId"));
    return p;
}

QJsonValue jsonOf(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue jsonOf(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue jsonOf(qint64 v) { return QJsonValue(v); }
QJsonValue jsonOf(bool v) { return QJsonValue(v); }
QJsonValue jsonOf(const std::optional<User::BankDetails>& v)
{
    if (!v)
        return QJsonValue(QJsonValue::Null);
    QJsonObject o;
    for (auto it = v->cbegin(); it != v->cend(); ++it)
        o.insert(it.key(), jsonOf(it.value()));
    return o;
}
// An empty list is written as [] and not as null; locations() reads both back as an empty list.
QJsonValue jsonOf(const QList<qint64>& v)
{
    QJsonArray a;
    for (qint64 p : v)
        a.append(p);
    return a;
}
QJsonValue jsonOf(const std::optional<User::Pivot>& v)
{
    if (!v)
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{{QStringLiteral("productId"), jsonOf(v->productId)},
                       {QStringLiteral("locationId"), jsonOf(v->locationId)},
                       {QStringLiteral("scheduleId"), jsonOf(v->scheduleId)},
                       {QStringLiteral("userId"), jsonOf(v->userId)},
                       {QStringLiteral("contactId"), jsonOf(v->contactId)}};
}

QString textOf(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString textOf(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString textOf(qint64 v) { return QString::number(v); }
QString textOf(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
// QMap iterates in key order, so equal details give equal text, such as {bank: X, branch: null}.
QString textOf(const std::optional<User::BankDetails>& v)
{
    if (!v)
        return QStringLiteral("null");
    QStringList parts;
    for (auto it = v->cbegin(); it != v->cend(); ++it)
        parts << it.key() + QStringLiteral(": ") + textOf(it.value());
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}
QString textOf(const QList<qint64>& v)
{
    QStringList parts;
    for (qint64 p : v)
        parts << QString::number(p);
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}
QString textOf(const std::optional<User::Pivot>& v)
{
    if (!v)
        return QStringLiteral("null");
    return QStringLiteral("Pivot(productId: %1, locationId: %2, scheduleId: %3, userId: %4, contactId: %5)")
        .arg(textOf(v->productId), textOf(v->locationId), textOf(v->scheduleId), textOf(v->userId), textOf(v->contactId));
}

} // namespace

User User::fromJson(const QJsonObject& json)
{
    User u;
// The id reader does not ask missing(): isDouble() is false for undefined and null too, so an
// absent id throws just as a text would.
#define USER_READ_Id(name)                                                                                             \
    {                                                                                                                  \
        const QJsonValue v = json.value(QStringLiteral(#name));                                                        \
        if (!v.isDouble())                                                                                             \
            wrongKind(QStringLiteral(#name), "a number");                                                              \
        u.name = truncated(v);                                                                                         \
    }
#define USER_READ_Text(name) u.name = text(json, QStringLiteral(#name));
#define USER_READ_Int(name) u.name = integer(json, QStringLiteral(#name));
#define USER_READ_BoolTrue(name) u.name = boolean(json, QStringLiteral(#name), true);
#define USER_READ_BoolFalse(name) u.name = boolean(json, QStringLiteral(#name), false);
#define USER_READ_Bank(name) u.name = bank(json, QStringLiteral(#name));
#define USER_READ_Locations(name) u.name = locations(json, QStringLiteral(#name));
#define USER_READ_Pivot(name) u.name = readPivot(json, QStringLiteral(#name));
#define USER_READ_LocalId(name) u.name = integer(json, QStringLiteral(#name)).value_or(-1);
// Glues the kind onto the macro name: X(Text, surname) becomes USER_READ_Text(surname), which runs
// u.surname = text(json, "surname").
#define USER_READ(kind, name) USER_READ_##kind(name)
    USER_FIELDS(USER_READ)
#undef USER_READ
    return u;
}

QJsonObject User::toJson() const
{
    QJsonObject o;
// The key is the member's name spelled out, as in fromJson, so renaming a member changes the JSON
// key on both sides.
#define USER_WRITE(kind, name) o.insert(QStringLiteral(#name), jsonOf(name));
    USER_FIELDS(USER_WRITE)
#undef USER_WRITE
    return o;
}

QString User::fullName() const
{
    QStringList parts;
    // The order here is the order in the name. Empty parts are left out so that no double blank
    // appears: "Mr", "" and "Khan" give "Mr Khan".
    for (const auto* p : {&surname, &firstName, &lastName})
        if (*p && !(*p)->isEmpty())
            parts.append(**p);
    return parts.join(QLatin1Char(' '));
}

QString User::toString() const
{
    QStringList parts;
#define USER_TEXT(kind, name) parts << QStringLiteral(#name ": ") + textOf(name);
    USER_FIELDS(USER_TEXT)
#undef USER_TEXT
    // The text form goes to the log: bank details and the ID-proof number never do.
    const auto masked = [&parts](const char* key, bool present) {
        const QString prefix = QLatin1String(key) + QStringLiteral(": ");
        for (QString& p : parts)
            if (p.startsWith(prefix))
                p = prefix + (present ? QStringLiteral("***") : QStringLiteral("null"));
    };
    // At this point the parts still hold the real values; they are replaced before the join. The
    // key given here must equal the member's name in USER_FIELDS, or no part matches and the value
    // stays in the text. An empty but present map still shows as ***, so only presence can be
    // seen.
    masked("bankDetails", bankDetails.has_value());
    masked("idProofNumber", idProofNumber.has_value());
    return QStringLiteral("User(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
}
