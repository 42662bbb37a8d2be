/*
 * Turns contact JSON into Contact values and back, and gives Contact and Pivot their text and
 * hash. Contact input first passes through normalizeKeys, which settles the spelling of keys, and
 * fromJson then reads camelCase names, so those two steps cannot be swapped. toJson writes
 * camelCase as well, which lets its output go back into fromJson. The helpers at the top fix how
 * missing values are treated, and Contact's equality and hash both depend on that rule for the
 * mobile number. A field added to Contact has to be added by hand to the reading, writing, text
 * and equality code.
 */
#include "features/contacts/models/contact.h"

#include "core/json/json_readers.h"
#include "core/json/json_fields.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>


namespace {

// The thirteen snake_case keys that list rows use, in the order they are applied.
const std::pair<const char*, const char*> kSnakeKeys[] = {
    {"business_id", "businessId"},
    {"first_name", "firstName"},
    {"middle_name", "middleName"},
    {"last_name", "lastName"},
    {"supplier_business_name", "supplierBusinessName"},
    {"contact_id", "contactId"},
    {"contact_status", "contactStatus"},
    {"tax_number", "taxNumber"},
    {"address_line_1", "addressLine1"},
    {"address_line_2", "addressLine2"},
    {"zip_code", "zipCode"},
    {"alternate_number", "alternateNumber"},
    {"shipping_address", "shippingAddress"},
};

// QJsonObject::value returns undefined for a missing key and null for an explicit null; the
// readers below treat the two alike.
bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// Reads an optional category record. Missing or null gives nullopt and anything else that is not a
// map is an error. An accepted map is kept whole, so keys unknown to this code survive until
// toJson writes them again.
std::optional<QJsonObject> optMap(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isObject())
        jsonfields::fail(key, QStringLiteral("a map"), v);
    const QJsonObject map = v.toObject();
    // A category record needs its numeric id.
    jsonfields::requiredInt64(map, QStringLiteral("id"));
    // The id was read just to check it; the map goes back unchanged.
    return map;
}

// Missing text and blank text both come out empty, so displayName needs a single isEmpty test for
// each candidate.
QString trimmed(const std::optional<QString>& v) { return v ? v->trimmed() : QString(); }

using jsonfields::text;
// Adds the map case to the jsonfields::text overloads brought in just above, so toString can use
// one name for its fields. Compact output keeps a nested map on one line.
QString text(const std::optional<QJsonObject>& v)
{
    return v ? QString::fromUtf8(QJsonDocument(*v).toJson(QJsonDocument::Compact)) : QStringLiteral("null");
}

// Equality for raw JSON values in which missing and null count as the same. The text "5" and the
// number 5 stay different, because their types differ.
bool sameJson(const QJsonValue& a, const QJsonValue& b)
{
    // Has to come before the type test: undefined and null are different types and would otherwise
    // compare unequal.
    if (absent(a) || absent(b))
        return absent(a) && absent(b);
    return a.type() == b.type() && a == b;
}

} // namespace

// Works on a copy and adds camelCase entries without removing the snake_case ones. A camelCase
// value that is present and not null wins: {"first_name": "Ann", "firstName": null} yields
// firstName "Ann", while {"first_name": "Ann", "firstName": "Bea"} keeps "Bea". Apart from
// is_default, a snake_case key outside the table above gets no camelCase copy, so fromJson does
// not read it.
QJsonObject Contact::normalizeKeys(const QJsonObject& json)
{
    QJsonObject copy = json;
    QJsonValue flag = json.value(QStringLiteral("isDefault"));
    // The camelCase flag is preferred, and a null there falls through to the snake_case one.
    if (absent(flag))
        flag = json.value(QStringLiteral("is_default"));
    // With neither flag given nothing is inserted, and fromJson falls back to false.
    if (!absent(flag)) {
        if (flag.isBool()) {
            copy.insert(QStringLiteral("isDefault"), flag);
        } else {
            // Flags may also arrive as numbers or text. The match is exact, so the text "1" or
            // "true" gives true, while "0", "yes" and "True" give false.
            const QString t = jsonfields::textOrEmpty(flag);
            copy.insert(QStringLiteral("isDefault"), t == QLatin1String("1") || t == QLatin1String("true"));
        }
    }
    for (const auto& [snake, camel] : kSnakeKeys) {
        const QString snakeKey = QString::fromLatin1(snake);
        const QString camelKey = QString::fromLatin1(camel);
        const QJsonValue v = json.value(snakeKey);
        // Checks the copy rather than the input, so a value already in place under the camelCase
        // name is not overwritten.
        if (absent(v) || !absent(copy.value(camelKey)))
            continue;
        // The one key in the table whose field is a number; the others are turned into text to
        // suit their string fields.
        if (camelKey == QLatin1String("businessId")) {
            if (v.isDouble()) {
                copy.insert(camelKey, v);
            } else {
                bool ok = false;
                const qint64 n = jsonfields::textOrEmpty(v).trimmed().toLongLong(&ok);
                // Text that is not a whole number becomes null instead of an error: " 12 " gives
                // 12, "12a" gives null. One unreadable business id therefore does not cost the
                // whole contact.
                copy.insert(camelKey, ok ? QJsonValue(double(n)) : QJsonValue());
            }
        } else {
            // A real shows its fraction; QJsonValue keeps no integer flag, so
            // whole numbers print as integers.
            copy.insert(camelKey, jsonfields::textOrEmpty(v));
        }
    }
    return copy;
}

// Builds a contact from normalized keys, and an error in a field stops the whole read, so no
// half-filled contact reaches the caller. localId stays unset because it is not part of the JSON;
// code that loads from the database has to set it afterwards.
Contact Contact::fromJson(const QJsonObject& input)
{
    const QJsonObject j = normalizeKeys(input);
    const QJsonValue idValue = j.value(QStringLiteral("id"));
    // Numeric text such as "12" is refused here, unlike businessId, which normalizeKeys converts.
    if (!idValue.isDouble())
        jsonfields::fail(QStringLiteral("id"), QStringLiteral("a number"), idValue);
    Contact c;
    // Cuts the fraction toward zero, so 7.9 gives 7 and -7.9 gives -7. Negative ids have to pass,
    // since they mark contacts that exist on this computer alone.
    c.id = qint64(std::trunc(idValue.toDouble()));
    c.businessId = jsonfields::optionalInt64(j, QStringLiteral("businessId"));
    c.type = jsonfields::optionalString(j, QStringLiteral("type"));
    c.name = jsonfields::optionalString(j, QStringLiteral("name"));
    c.prefix = jsonfields::optionalString(j, QStringLiteral("prefix"));
    c.firstName = jsonfields::optionalString(j, QStringLiteral("firstName"));
    c.middleName = jsonfields::optionalString(j, QStringLiteral("middleName"));
    c.lastName = jsonfields::optionalString(j, QStringLiteral("lastName"));
    c.email = jsonfields::optionalString(j, QStringLiteral("email"));
    c.contactId = jsonfields::optionalString(j, QStringLiteral("contactId"));
    c.contactStatus = jsonfields::optionalString(j, QStringLiteral("contactStatus"));
    c.taxNumber = jsonfields::optionalString(j, QStringLiteral("taxNumber"));
    c.city = jsonfields::optionalString(j, QStringLiteral("city"));
    c.state = jsonfields::optionalString(j, QStringLiteral("state"));
    c.country = jsonfields::optionalString(j, QStringLiteral("country"));
    c.addressLine1 = jsonfields::optionalString(j, QStringLiteral("addressLine1"));
    c.addressLine2 = jsonfields::optionalString(j, QStringLiteral("addressLine2"));
    c.zipCode = jsonfields::optionalString(j, QStringLiteral("zipCode"));
    c.dob = jsonfields::optionalString(j, QStringLiteral("dob"));
    // Kept as the raw JSON value, so a number stays a number and text stays text when toJson
    // writes it back. mobileText gives the readable form.
    c.mobile = j.contains(QStringLiteral("mobile")) ? j.value(QStringLiteral("mobile")) : QJsonValue(QJsonValue::Undefined);
    c.landline = jsonfields::optionalString(j, QStringLiteral("landline"));
    c.alternateNumber = jsonfields::optionalString(j, QStringLiteral("alternateNumber"));
    c.supplierBusinessName = jsonfields::optionalString(j, QStringLiteral("supplierBusinessName"));
    c.payTermNumber = jsonfields::optionalInt64(j, QStringLiteral("payTermNumber"));
    c.payTermType = jsonfields::optionalString(j, QStringLiteral("payTermType"));
    c.creditLimit = jsonfields::optionalString(j, QStringLiteral("creditLimit"));
    c.createdBy = jsonfields::optionalInt64(j, QStringLiteral("createdBy"));
    c.balance = jsonfields::optionalString(j, QStringLiteral("balance"));
    c.totalRp = jsonfields::optionalInt64(j, QStringLiteral("totalRp"));
    c.totalRpUsed = jsonfields::optionalInt64(j, QStringLiteral("totalRpUsed"));
    c.totalRpExpired = jsonfields::optionalInt64(j, QStringLiteral("totalRpExpired"));
    c.isDefault = jsonfields::boolOr(j, QStringLiteral("isDefault"), false);
    c.shippingAddress = jsonfields::optionalString(j, QStringLiteral("shippingAddress"));
    c.position = jsonfields::optionalString(j, QStringLiteral("position"));
    c.customerGroupId = jsonfields::optionalInt64(j, QStringLiteral("customerGroupId"));
    c.crmSourceId = jsonfields::optionalString(j, QStringLiteral("crmSourceId"));
    c.crmLifeStageId = jsonfields::optionalString(j, QStringLiteral("crmLifeStageId"));
    // Both records go through optMap, so a map without a numeric id fails the whole contact.
    c.source = optMap(j, QStringLiteral("source"));
    c.lifeStage = optMap(j, QStringLiteral("lifeStage"));
    const QJsonValue users = j.value(QStringLiteral("leadUsers"));
    QList<User> leadUsers;
    if (!absent(users)) {
        if (!users.isArray())
            jsonfields::fail(QStringLiteral("leadUsers"), QStringLiteral("a list"), users);
        for (const QJsonValue& u : users.toArray()) {
            if (!u.isObject())
                jsonfields::fail(QStringLiteral("leadUsers"), QStringLiteral("a list of maps"), u);
            // An error inside a user is raised again under "leadUsers", so the caller sees which
            // contact field failed while the inner message is kept.
            try {
                leadUsers.append(User::fromJson(u.toObject()));
            } catch (const std::exception& e) {
                throw JsonReadError(QStringLiteral("leadUsers"), QString::fromUtf8(e.what()));
            }
        }
    }
    // Assigned even when the key was missing, so a contact that was read holds an empty list
    // rather than no list. A default-built Contact holds no list, and operator== tells the two
    // apart.
    c.leadUsers = leadUsers;
    c.openingBalance = jsonfields::optionalString(j, QStringLiteral("openingBalance"));
    c.openingBalancePaid = jsonfields::optionalString(j, QStringLiteral("openingBalancePaid"));
    c.totalPurchase = jsonfields::optionalString(j, QStringLiteral("totalPurchase"));
    c.purchasePaid = jsonfields::optionalString(j, QStringLiteral("purchasePaid"));
    c.purchaseDue = jsonfields::optionalDouble(j, QStringLiteral("purchaseDue"));
    c.sellDue = jsonfields::optionalDouble(j, QStringLiteral("sellDue"));
    c.purchaseReturnDue = jsonfields::optionalDouble(j, QStringLiteral("purchaseReturnDue"));
    c.sellReturnDue = jsonfields::optionalDouble(j, QStringLiteral("sellReturnDue"));
    c.isLocalOnly = jsonfields::boolOr(j, QStringLiteral("isLocalOnly"), false);
    const QJsonValue status = j.value(QStringLiteral("syncStatus"));
    if (!absent(status)) {
        // A value that is not text, such as 3, takes the same path as an unknown name and is
        // refused. A missing or null status leaves the idle default.
        const std::optional<SyncStatus> s = status.isString() ? syncStatusFromName(status.toString()) : std::nullopt;
        if (!s)
            throw JsonReadError(QStringLiteral("syncStatus"), QStringLiteral("\"%1\" is not a SyncStatus; supported: idle, syncing, success, failed, offline")
                                    .arg(jsonfields::textOrEmpty(status)));
        c.syncStatus = *s;
    }
    return c;
}

// Writes the form that fromJson reads. Two things change on a round trip: localId is lost, and an
// unset leadUsers comes back as an empty list.
QJsonObject Contact::toJson() const
{
    QJsonObject o;
    // JSON numbers are read back as doubles, which hold whole numbers exactly up to 2^53.
    o.insert(QStringLiteral("id"), double(id));
    jsonfields::putIfSet(o, QStringLiteral("businessId"), businessId);
    jsonfields::putIfSet(o, QStringLiteral("type"), type);
    jsonfields::putIfSet(o, QStringLiteral("name"), name);
    jsonfields::putIfSet(o, QStringLiteral("prefix"), prefix);
    jsonfields::putIfSet(o, QStringLiteral("firstName"), firstName);
    jsonfields::putIfSet(o, QStringLiteral("middleName"), middleName);
    jsonfields::putIfSet(o, QStringLiteral("lastName"), lastName);
    jsonfields::putIfSet(o, QStringLiteral("email"), email);
    jsonfields::putIfSet(o, QStringLiteral("contactId"), contactId);
    jsonfields::putIfSet(o, QStringLiteral("contactStatus"), contactStatus);
    jsonfields::putIfSet(o, QStringLiteral("taxNumber"), taxNumber);
    jsonfields::putIfSet(o, QStringLiteral("city"), city);
    jsonfields::putIfSet(o, QStringLiteral("state"), state);
    jsonfields::putIfSet(o, QStringLiteral("country"), country);
    jsonfields::putIfSet(o, QStringLiteral("addressLine1"), addressLine1);
    jsonfields::putIfSet(o, QStringLiteral("addressLine2"), addressLine2);
    jsonfields::putIfSet(o, QStringLiteral("zipCode"), zipCode);
    jsonfields::putIfSet(o, QStringLiteral("dob"), dob);
    // A null mobile is left out just like a missing one. Read back it is undefined, which sameJson
    // still counts as equal to null.
    if (hasMobile())
        o.insert(QStringLiteral("mobile"), mobile);
    jsonfields::putIfSet(o, QStringLiteral("landline"), landline);
    jsonfields::putIfSet(o, QStringLiteral("alternateNumber"), alternateNumber);
    jsonfields::putIfSet(o, QStringLiteral("supplierBusinessName"), supplierBusinessName);
    jsonfields::putIfSet(o, QStringLiteral("payTermNumber"), payTermNumber);
    jsonfields::putIfSet(o, QStringLiteral("payTermType"), payTermType);
    jsonfields::putIfSet(o, QStringLiteral("creditLimit"), creditLimit);
    jsonfields::putIfSet(o, QStringLiteral("createdBy"), createdBy);
    jsonfields::putIfSet(o, QStringLiteral("balance"), balance);
    jsonfields::putIfSet(o, QStringLiteral("totalRp"), totalRp);
    jsonfields::putIfSet(o, QStringLiteral("totalRpUsed"), totalRpUsed);
    jsonfields::putIfSet(o, QStringLiteral("totalRpExpired"), totalRpExpired);
    o.insert(QStringLiteral("isDefault"), isDefault);
    jsonfields::putIfSet(o, QStringLiteral("shippingAddress"), shippingAddress);
    jsonfields::putIfSet(o, QStringLiteral("position"), position);
    jsonfields::putIfSet(o, QStringLiteral("customerGroupId"), customerGroupId);
    jsonfields::putIfSet(o, QStringLiteral("crmSourceId"), crmSourceId);
    jsonfields::putIfSet(o, QStringLiteral("crmLifeStageId"), crmLifeStageId);
    if (source)
        o.insert(QStringLiteral("source"), *source);
    if (lifeStage)
        o.insert(QStringLiteral("lifeStage"), *lifeStage);
    // An empty list is written as [], while an unset one leaves the key out.
    if (leadUsers) {
        QJsonArray users;
        for (const User& u : *leadUsers)
            users.append(u.toJson());
        o.insert(QStringLiteral("leadUsers"), users);
    }
    jsonfields::putIfSet(o, QStringLiteral("openingBalance"), openingBalance);
    jsonfields::putIfSet(o, QStringLiteral("openingBalancePaid"), openingBalancePaid);
    jsonfields::putIfSet(o, QStringLiteral("totalPurchase"), totalPurchase);
    jsonfields::putIfSet(o, QStringLiteral("purchasePaid"), purchasePaid);
    jsonfields::putIfSet(o, QStringLiteral("purchaseDue"), purchaseDue);
    jsonfields::putIfSet(o, QStringLiteral("sellDue"), sellDue);
    jsonfields::putIfSet(o, QStringLiteral("purchaseReturnDue"), purchaseReturnDue);
    jsonfields::putIfSet(o, QStringLiteral("sellReturnDue"), sellReturnDue);
    o.insert(QStringLiteral("isLocalOnly"), isLocalOnly);
    // The name written here has to be one that syncStatusFromName accepts, or fromJson would
    // refuse its own output.
    o.insert(QStringLiteral("syncStatus"), syncStatusName(syncStatus));
    return o;
}

// Gives an empty string for a missing or null mobile. The hash relies on this, because both cases
// must produce the same text.
QString Contact::mobileText() const { return hasMobile() ? jsonfields::textOrEmpty(mobile) : QString(); }

// Each candidate is trimmed before the test, so a business name of spaces does not hide a real
// name. Prefix and middle name play no part. The result can be empty when nothing is filled in,
// and callers have to allow for that.
QString Contact::displayName() const
{
    if (const QString s = trimmed(supplierBusinessName); !s.isEmpty())
        return s;
    if (const QString s = trimmed(name); !s.isEmpty())
        return s;
    // The outer trim removes the joining space when one part is missing: "Ann" with no last name
    // gives "Ann " and then "Ann", and two missing parts give an empty string.
    const QString full = (trimmed(firstName) + QLatin1Char(' ') + trimmed(lastName)).trimmed();
    if (!full.isEmpty())
        return full;
    return mobileText().trimmed();
}

// Lists the fields as text, with "null" for unset ones. Unlike toJson it includes localId, so the
// local row behind a contact can be seen.
QString Contact::toString() const
{
    QStringList p;
    p << QStringLiteral("id: ") + QString::number(id) << QStringLiteral("localId: ") + text(localId)
      << QStringLiteral("businessId: ") + text(businessId) << QStringLiteral("type: ") + text(type)
      << QStringLiteral("name: ") + text(name) << QStringLiteral("prefix: ") + text(prefix)
      << QStringLiteral("firstName: ") + text(firstName) << QStringLiteral("middleName: ") + text(middleName)
      << QStringLiteral("lastName: ") + text(lastName) << QStringLiteral("email: ") + text(email)
      << QStringLiteral("contactId: ") + text(contactId) << QStringLiteral("contactStatus: ") + text(contactStatus)
      << QStringLiteral("taxNumber: ") + text(taxNumber) << QStringLiteral("city: ") + text(city)
      << QStringLiteral("state: ") + text(state) << QStringLiteral("country: ") + text(country)
      << QStringLiteral("addressLine1: ") + text(addressLine1) << QStringLiteral("addressLine2: ") + text(addressLine2)
      << QStringLiteral("zipCode: ") + text(zipCode) << QStringLiteral("dob: ") + text(dob)
      << QStringLiteral("mobile: ") + (hasMobile() ? jsonfields::textOrEmpty(mobile) : QStringLiteral("null"))
      << QStringLiteral("landline: ") + text(landline) << QStringLiteral("alternateNumber: ") + text(alternateNumber)
      << QStringLiteral("supplierBusinessName: ") + text(supplierBusinessName)
      << QStringLiteral("payTermNumber: ") + text(payTermNumber) << QStringLiteral("payTermType: ") + text(payTermType)
      << QStringLiteral("creditLimit: ") + text(creditLimit) << QStringLiteral("createdBy: ") + text(createdBy)
      << QStringLiteral("balance: ") + text(balance) << QStringLiteral("totalRp: ") + text(totalRp)
      << QStringLiteral("totalRpUsed: ") + text(totalRpUsed) << QStringLiteral("totalRpExpired: ") + text(totalRpExpired)
      << QStringLiteral("isDefault: ") + text(isDefault) << QStringLiteral("shippingAddress: ") + text(shippingAddress)
      << QStringLiteral("position: ") + text(position) << QStringLiteral("customerGroupId: ") + text(customerGroupId)
      << QStringLiteral("crmSourceId: ") + text(crmSourceId) << QStringLiteral("crmLifeStageId: ") + text(crmLifeStageId)
      << QStringLiteral("source: ") + text(source) << QStringLiteral("lifeStage: ") + text(lifeStage);
    // Keeps an unset list, shown as null, apart from an empty one, shown as [].
    QString users = QStringLiteral("null");
    if (leadUsers) {
        QStringList us;
        for (const User& u : *leadUsers)
            us << u.toString();
        users = QLatin1Char('[') + us.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    p << QStringLiteral("leadUsers: ") + users << QStringLiteral("openingBalance: ") + text(openingBalance)
      << QStringLiteral("openingBalancePaid: ") + text(openingBalancePaid)
      << QStringLiteral("totalPurchase: ") + text(totalPurchase) << QStringLiteral("purchasePaid: ") + text(purchasePaid)
      << QStringLiteral("purchaseDue: ") + text(purchaseDue) << QStringLiteral("sellDue: ") + text(sellDue)
      << QStringLiteral("purchaseReturnDue: ") + text(purchaseReturnDue)
      << QStringLiteral("sellReturnDue: ") + text(sellReturnDue) << QStringLiteral("isLocalOnly: ") + text(isLocalOnly)
      << QStringLiteral("syncStatus: ") + syncStatusText(syncStatus);
    return QStringLiteral("Contact(") + p.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Field-by-field comparison that includes localId and the sync state, so one server contact read
// from JSON and again from a local row can differ. The mobile goes through sameJson, which makes
// null and missing equal.
bool Contact::operator==(const Contact& o) const
{
    auto usersEqual = [](const std::optional<QList<User>>& a, const std::optional<QList<User>>& b) {
        if (a.has_value() != b.has_value())
            return false;
        // Reached when both lists are set or both are unset, so testing one of them is enough
        // before reading the two.
        return !a || *a == *b;
    };
    return id == o.id && localId == o.localId && businessId == o.businessId && type == o.type && name == o.name &&
           prefix == o.prefix && firstName == o.firstName && middleName == o.middleName && lastName == o.lastName &&
           email == o.email && contactId == o.contactId && contactStatus == o.contactStatus &&
           taxNumber == o.taxNumber && city == o.city && state == o.state && country == o.country &&
           addressLine1 == o.addressLine1 && addressLine2 == o.addressLine2 && zipCode == o.zipCode && dob == o.dob &&
           sameJson(mobile, o.mobile) && landline == o.landline && alternateNumber == o.alternateNumber &&
           supplierBusinessName == o.supplierBusinessName && payTermNumber == o.payTermNumber &&
           payTermType == o.payTermType && creditLimit == o.creditLimit && createdBy == o.createdBy &&
           balance == o.balance && totalRp == o.totalRp && totalRpUsed == o.totalRpUsed &&
           totalRpExpired == o.totalRpExpired && isDefault == o.isDefault && shippingAddress == o.shippingAddress &&
           position == o.position && customerGroupId == o.customerGroupId && crmSourceId == o.crmSourceId &&
           crmLifeStageId == o.crmLifeStageId && source == o.source && lifeStage == o.lifeStage &&
           usersEqual(leadUsers, o.leadUsers) && openingBalance == o.openingBalance &&
           openingBalancePaid == o.openingBalancePaid && totalPurchase == o.totalPurchase &&
           purchasePaid == o.purchasePaid && purchaseDue == o.purchaseDue && sellDue == o.sellDue &&
           purchaseReturnDue == o.purchaseReturnDue && sellReturnDue == o.sellReturnDue &&
           isLocalOnly == o.isLocalOnly && syncStatus == o.syncStatus;
}

// A subset of the fields is enough, because operator== settles collisions: two contacts that
// differ just in city share a hash. An unset localId counts as -1 and unset text as empty. The
// mobile is hashed by whether it is text and by its wording, not by its JSON type, since null and
// undefined compare equal and so must hash alike.
size_t qHash(const Contact& c, size_t seed)
{
    // Equal contacts hash alike: the fields that identify a contact in practice
    // and the mobile's kind and text.
    seed = qHashMulti(seed, c.id, c.localId.value_or(-1), c.name.value_or(QString()), c.type.value_or(QString()),
                      c.mobile.isString(), c.mobileText(), int(c.syncStatus), c.isDefault, c.isLocalOnly);
    // An unset list adds nothing, while an empty one still mixes in its size of 0. Users are added
    // in list order, matching the ordered comparison in operator==.
    if (c.leadUsers) {
        seed = qHashMulti(seed, c.leadUsers->size());
        for (const User& u : *c.leadUsers)
            seed = qHashMulti(seed, u.id);
    }
    return seed;
}

// Reads camelCase keys directly, without the normalizing step that Contact uses. No id is
// required, so an empty map gives a Pivot with all ids unset.
Pivot Pivot::fromJson(const QJsonObject& json)
{
    Pivot p;
    p.productId = jsonfields::optionalInt64(json, QStringLiteral("productId"));
    p.locationId = jsonfields::optionalInt64(json, QStringLiteral("locationId"));
    p.scheduleId = jsonfields::optionalInt64(json, QStringLiteral("scheduleId"));
    p.userId = jsonfields::optionalInt64(json, QStringLiteral("userId"));
    p.contactId = jsonfields::optionalInt64(json, QStringLiteral("contactId"));
    return p;
}

// Unlike Contact::toJson, writes its keys even when unset, with null as the value, so the reader
// sees a fixed set of keys.
QJsonObject Pivot::toJson() const
{
    auto v = [](const std::optional<qint64>& x) { return x ? QJsonValue(double(*x)) : QJsonValue(); };
    return QJsonObject{{QStringLiteral("productId"), v(productId)},
                       {QStringLiteral("locationId"), v(locationId)},
                       {QStringLiteral("scheduleId"), v(scheduleId)},
                       {QStringLiteral("userId"), v(userId)},
                       {QStringLiteral("contactId"), v(contactId)}};
}

QString Pivot::toString() const
{
    return QStringLiteral("Pivot(productId: %1, locationId: %2, scheduleId: %3, userId: %4, contactId: %5)")
        .arg(text(productId), text(locationId), text(scheduleId), text(userId), text(contactId));
}

size_t qHash(const Pivot& p, size_t seed)
{
    // An unset id hashes to a fixed constant, so two pivots that both lack it agree at that
    // position, as equality requires. The ids are mixed by position, which lets the same number
    // count differently as a product and as a user.
    auto h = [](const std::optional<qint64>& x) { return x ? qHash(*x) : size_t(0x9e3779b9u); };
    return qHashMulti(seed, h(p.productId), h(p.locationId), h(p.scheduleId), h(p.userId), h(p.contactId));
}

// A new contact takes its values from the initialisers in the header: id 0, undefined mobile,
// false flags and idle status.
Contact::Contact() = default;
Contact::Contact(const Contact&) = default;
// The noexcept has to match the header. It also lets standard containers move contacts instead of
// copying them when they grow.
Contact::Contact(Contact&&) noexcept = default;
Contact& Contact::operator=(const Contact&) = default;
Contact& Contact::operator=(Contact&&) noexcept = default;
Contact::~Contact() = default;
