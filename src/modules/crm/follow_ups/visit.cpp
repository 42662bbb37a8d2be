/*
 * Reads and writes follow-ups and their vocabulary as JSON, and makes the two GET requests that
 * fetch them. VISIT_FIELDS is expanded once for each job (read, write, text, hash), and the
 * member's type picks the handling in the helpers below. The vocabulary is kept as lists of pairs:
 * resources() passes the raw body along with the parsed data, because only the text still has the
 * server's order. A field of the wrong type throws, so no half-read record reaches a caller.
 */
#include "modules/crm/follow_ups/visit.h"

#include "core/logging/logger.h"
#include "modules/crm/repositories/crm_repository.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "core/json/ordered_json.h"

#include <algorithm>
#include "generated/l10n/s.h"

namespace {

// Shared by the constructor and the reader, so a new Visit and one read without "notifyVia" hold
// the same map.
QJsonObject defaultNotifyVia()
{
    return {{QStringLiteral("sms"), false}, {QStringLiteral("mail"), true}};
}

// Always throws, so code after a failed check can rely on the type it tested.
[[noreturn]] void visitFieldFails(const QString& key, const char* expected, const QJsonValue& v)
{
    throw JsonReadError(key, QStringLiteral("expected %1, got %2").arg(QLatin1String(expected), jsonTypeName(v)));
}

// QJsonObject::value gives Undefined for a missing key and Null for a written null; both count as
// not given.
bool absent(const QJsonValue& v) { return v.isNull() || v.isUndefined(); }

// The branch is chosen by the exact member type, not by the key. Any further plain bool added to
// VISIT_FIELDS would therefore default to true, and any plain QString to "hour".
template <class T>
void readVisitField(const QJsonObject& o, const char* key, T& v)
{
    using namespace online_record;
    // userIdsToAssign and assignedUser have a null key and keep their constructed values.
    if (!key)
        return; // no answer carries it
    const QString k = QString::fromLatin1(key);
    if constexpr (std::is_same_v<T, bool>) {
        const QJsonValue value = o.value(k);
        if (absent(value))
            v = true;
        else if (!value.isBool())
            visitFieldFails(k, "a flag", value);
        else
            v = value.toBool();
    } else if constexpr (std::is_same_v<T, QString>) {
        v = absent(o.value(k)) ? QStringLiteral("hour") : jsonfields::requiredString(o, k);
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        const QJsonValue value = o.value(k);
        if (absent(value)) {
            v = defaultNotifyVia();
            return;
        }
        if (!value.isObject())
            visitFieldFails(k, "a map", value);
        // One bad flag rejects the whole map: {"sms": 1} fails because 1 is a number. An empty map
        // passes and stays empty, without the defaults.
        for (const QJsonValue& flag : value.toObject())
            if (!flag.isBool())
                visitFieldFails(k, "a map of flags", flag);
        v = value.toObject();
    } else if constexpr (std::is_same_v<T, std::optional<Contact>>) {
        const QJsonValue value = o.value(k);
        if (absent(value))
            v.reset();
        else if (!value.isObject())
            visitFieldFails(k, "a map", value);
        else
            v = Contact::fromJson(value.toObject());
    } else {
        readJsonField(o, k, v);
    }
}

template <class T>
void writeVisitField(QJsonObject& o, const char* key, const T& v)
{
    using namespace online_record;
    // Members without a key are dropped here, so they do not survive toJson followed by fromJson.
    if (!key)
        return;
    const QString k = QString::fromLatin1(key);
    // These types have no unset state, so an empty users list still writes its key.
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString> || std::is_same_v<T, QJsonObject> ||
                  std::is_same_v<T, QList<User>>)
        o.insert(k, jsonOf(v)); // always written
    else
        writeField(o, k, v);
}

// For a contact this plain overload wins over the template below; every other member type goes to
// online_record.
QString visitTextOf(const std::optional<Contact>& c) { return c ? c->toString() : QStringLiteral("null"); }
template <class T>
QString visitTextOf(const T& v)
{
    return online_record::textOf(v);
}
// The leading flag keeps an unset contact apart from a set one, whatever the contact's own hash
// is.
size_t visitHashOf(size_t seed, const std::optional<Contact>& c) { return c ? qHashMulti(seed, true, qHash(*c)) : qHashMulti(seed, false); }
template <class T>
size_t visitHashOf(size_t seed, const T& v)
{
    return online_record::hashOf(seed, v);
}

} // namespace

#define VISIT_INIT(member, Type, key)
// These macros use names from the function that expands them: `o` and `r` here, `o`, `parts` or
// `seed` and `r` in the others. Renaming such a local breaks the expansion.
#define VISIT_READ(member, Type, key) readVisitField(o, key, r.member);
#define VISIT_WRITE(member, Type, key) writeVisitField(o, key, member);
// Prints the C++ member name, not the JSON key: the contact shows as "contact: " although its key
// is "customer".
#define VISIT_TEXT(member, Type, key) parts.append(QStringLiteral(#member ": ") + visitTextOf(member));
#define VISIT_HASH(member, Type, key) seed = visitHashOf(seed, r.member);

// The other members start zero, empty or unset through the braces in VISIT_MEMBER.
Visit::Visit() : allowNotification(true), notifyVia(defaultNotifyVia()), notifyType(QStringLiteral("hour")) {}

Visit Visit::fromJson(const QJsonObject& o)
{
    Visit r;
    VISIT_FIELDS(VISIT_READ)
    return r;
}

QJsonObject Visit::toJson() const
{
    QJsonObject o;
    VISIT_FIELDS(VISIT_WRITE)
    return o;
}

QString Visit::toString() const
{
    QStringList parts;
    VISIT_FIELDS(VISIT_TEXT)
    return QStringLiteral("Visit(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

size_t qHash(const Visit& r, size_t seed)
{
    seed = qHashMulti(seed, QLatin1StringView("Visit"));
    VISIT_FIELDS(VISIT_HASH)
    return seed;
}

QString Visit::nameOrId() const
{
    // An empty title counts as none: title "" with id 42 gives "42".
    return title && !title->isEmpty() ? *title : QString::number(id);
}

// --- follow-up resources -----------------------------------------------------

namespace {

// The order must match dictionaryField, since one index picks both the key and the member. A fifth
// dictionary also needs the loops that stop at 4 and toString extended.
const char* const kResourceKeys[] = {"statuses", "followUpTypes", "notifyType", "notifyVia"};

CrmDictionary dictionaryOf(const QJsonObject& o, const QString& key, const std::optional<JsonMembers>& order)
{
    const QJsonValue value = o.value(key);
    if (absent(value))
        return {};
    if (!value.isObject())
        visitFieldFails(key, "a map", value);
    const QJsonObject map = value.toObject();
    CrmDictionary out;
    // A failing label is reported with its path, such as "statuses.open".
    const auto add = [&](const QString& k, const QJsonValue& label) {
        if (!label.isString())
            visitFieldFails(key + QLatin1Char('.') + k, "a text", label);
        out.append({k, label.toString()});
    };
    // The listed order is used only when it has as many entries as the map, which holds each key
    // once. With 3 listed against 2 in the map, the map's own order is taken.
    if (order && order->size() == map.size()) {
        for (const auto& [k, label] : *order)
            add(k, label);
    } else {
        for (auto it = map.begin(); it != map.end(); ++it)
            add(it.key(), it.value());
    }
    return out;
}

// `i` must be 0 to 3. The pointer leads into `r` and is valid only as long as `r` is.
CrmDictionary* dictionaryField(FollowUpResources& r, int i)
{
    CrmDictionary* fields[] = {&r.statuses, &r.followUpTypes, &r.notifyType, &r.notifyVia};
    return fields[i];
}
// The cast only reuses the overload above; nothing is written, and the result is const again.
const CrmDictionary& dictionaryField(const FollowUpResources& r, int i)
{
    return *dictionaryField(const_cast<FollowUpResources&>(r), i);
}

// Works on a copy, so the caller's order stays. Pairs sort by key, then by label.
CrmDictionary sortedDictionary(CrmDictionary d)
{
    std::sort(d.begin(), d.end());
    return d;
}

QString dictionaryText(const CrmDictionary& d)
{
    QStringList parts;
    for (const auto& [k, label] : d)
        parts.append(k + QStringLiteral(": ") + label);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

FollowUpResources FollowUpResources::fromJson(const QJsonObject& o)
{
    return fromAnswer(o, {});
}

FollowUpResources FollowUpResources::fromAnswer(const QJsonObject& data, const QByteArray& document)
{
    FollowUpResources r;
    for (int i = 0; i < 4; ++i) {
        const QString key = QString::fromLatin1(kResourceKeys[i]);
        std::optional<JsonMembers> order;
        // Looks the key up under "data" in the raw text. Without a document, as from fromJson,
        // `order` stays empty and the map's order applies.
        if (!document.isEmpty())
            order = jsonMembersInOrder(document, {QStringLiteral("data"), key});
        *dictionaryField(r, i) = dictionaryOf(data, key, order);
    }
    return r;
}

QJsonObject FollowUpResources::toJson() const
{
    QJsonObject o;
    for (int i = 0; i < 4; ++i) {
        QJsonObject map;
        // The JSON object does not keep the list's order, so reading this back through fromJson
        // gives sorted entries.
        for (const auto& [k, label] : dictionaryField(*this, i))
            map.insert(k, label);
        o.insert(QString::fromLatin1(kResourceKeys[i]), map);
    }
    return o;
}

QString FollowUpResources::toString() const
{
    return QStringLiteral("FollowUpResources(statuses: %1, followUpTypes: %2, notifyType: %3, notifyVia: %4)")
        .arg(dictionaryText(statuses), dictionaryText(followUpTypes), dictionaryText(notifyType), dictionaryText(notifyVia));
}

bool FollowUpResources::operator==(const FollowUpResources& o) const
{
    for (int i = 0; i < 4; ++i)
        if (sortedDictionary(dictionaryField(*this, i)) != sortedDictionary(dictionaryField(o, i)))
            return false;
    return true;
}

size_t qHash(const FollowUpResources& r, size_t seed)
{
    seed = qHashMulti(seed, QLatin1StringView("FollowUpResources"));
    // Sorted as in operator==, so that equal resources hash alike: open, done and done, open give
    // the same value.
    for (int i = 0; i < 4; ++i)
        for (const auto& [k, label] : sortedDictionary(dictionaryField(r, i)))
            seed = qHashMulti(seed, k, label);
    return seed;
}

namespace follow_up_endpoints {
namespace {
const CrmOperation kListFollowUps{"ListFollowUps", &S::crm_failure_loadFollowUps, "Invalid paginated response format from API.",
                                  &S::crm_failure_followUpsUnexpected};
const CrmOperation kGetResources{"GetResources", &S::crm_failure_loadFollowUpResources,
                                 "Invalid response format for follow-up resources.", &S::crm_failure_followUpResourcesUnexpected};

// Null marks a filter that is not given; an empty text is treated the same.
QJsonValue given(const std::optional<QString>& text) { return text && !text->isEmpty() ? QJsonValue(*text) : QJsonValue(); }
} // namespace

OnlineEndpoint list(int page, std::optional<int> assignedTo, std::optional<qint64> contactId,
                    const std::optional<QString>& status, std::optional<QDate> startDate, std::optional<QDate> endDate,
                    const std::optional<QString>& followUpType)
{
    // Only describes the request; read() sends it. The contact id travels as a double, which is
    // exact up to 2^53.
    return {.operation = QString::fromLatin1(kListFollowUps.name),
            .path = QStringLiteral("/crm/follow-ups"),
            .query = {{QStringLiteral("page"), page},
                      {QStringLiteral("per_page"), CrmRepository::kPerPage},
                      {QStringLiteral("contact_id"), contactId ? QJsonValue(double(*contactId)) : QJsonValue()},
                      {QStringLiteral("assigned_to"), assignedTo ? QJsonValue(*assignedTo) : QJsonValue()},
                      {QStringLiteral("status"), given(status)},
                      {QStringLiteral("start_date"), online_query::date(startDate)},
                      {QStringLiteral("end_date"), online_query::date(endDate)},
                      {QStringLiteral("follow_up_type"), given(followUpType)},
                      {QStringLiteral("order_by"), QStringLiteral("start_datetime")},
                      {QStringLiteral("direction"), QStringLiteral("desc")}}};
}

QCoro::Task<OnlinePage<Visit>> read(const CrmRepository& repository, OnlineEndpoint list)
{
    return repository.page<Visit>(kListFollowUps, std::move(list), "follow-ups");
}

QCoro::Task<FollowUpResources> resources(const CrmRepository& repository)
{
    const OnlineEndpoint e{.operation = QString::fromLatin1(kGetResources.name),
                           .path = QStringLiteral("/crm/follow-up-resources")};
    return repository.read(kGetResources, e, [](const ApiResponse& answer) {
        // toObject() on anything but an object gives an empty one, so this lookup is harmless
        // before the check below.
        const QJsonValue data = answer.data.toObject().value(QStringLiteral("data"));
        if (!answer.data.isObject() || !data.isObject())
            CrmRepository::shapeFails(QString::fromLatin1(kGetResources.shape));
        return FollowUpResources::fromAnswer(data.toObject(), answer.body);
    });
}
} // namespace follow_up_endpoints
