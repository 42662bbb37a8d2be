#include "features/contacts/models/contact.h"

#include "core/json/json_readers.h"
#include "features/contacts/database/customers_table.h"
#include "features/contacts/models/json_fields.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

using namespace contact_json;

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

bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

std::optional<QJsonObject> optMap(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isObject())
        throw ContactFormatError(QStringLiteral("type error: \"%1\" must be a map").arg(key));
    const QJsonObject map = v.toObject();
    // A category record needs its numeric id.
    requiredInt(map, QStringLiteral("id"));
    return map;
}

QString trimmed(const std::optional<QString>& v) { return v ? v->trimmed() : QString(); }

QString text(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString text(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString text(const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString text(const std::optional<QJsonObject>& v)
{
    return v ? QString::fromUtf8(QJsonDocument(*v).toJson(QJsonDocument::Compact)) : QStringLiteral("null");
}

bool sameJson(const QJsonValue& a, const QJsonValue& b)
{
    if (absent(a) || absent(b))
        return absent(a) && absent(b);
    return a.type() == b.type() && a == b;
}

} // namespace

QJsonObject Contact::normalizeKeys(const QJsonObject& json)
{
    QJsonObject copy = json;
    QJsonValue flag = json.value(QStringLiteral("isDefault"));
    if (absent(flag))
        flag = json.value(QStringLiteral("is_default"));
    if (!absent(flag)) {
        if (flag.isBool()) {
            copy.insert(QStringLiteral("isDefault"), flag);
        } else {
            const QString t = textOf(flag);
            copy.insert(QStringLiteral("isDefault"), t == QLatin1String("1") || t == QLatin1String("true"));
        }
    }
    for (const auto& [snake, camel] : kSnakeKeys) {
        const QString snakeKey = QString::fromLatin1(snake);
        const QString camelKey = QString::fromLatin1(camel);
        const QJsonValue v = json.value(snakeKey);
        if (absent(v) || !absent(copy.value(camelKey)))
            continue;
        if (camelKey == QLatin1String("businessId")) {
            if (v.isDouble()) {
                copy.insert(camelKey, v);
            } else {
                bool ok = false;
                const qint64 n = textOf(v).trimmed().toLongLong(&ok);
                copy.insert(camelKey, ok ? QJsonValue(double(n)) : QJsonValue());
            }
        } else {
            // A real shows its fraction; QJsonValue keeps no integer flag, so
            // whole numbers print as integers.
            copy.insert(camelKey, textOf(v));
        }
    }
    return copy;
}

Contact Contact::fromJson(const QJsonObject& input)
{
    const QJsonObject j = normalizeKeys(input);
    const QJsonValue idValue = j.value(QStringLiteral("id"));
    if (!idValue.isDouble())
        throw ContactFormatError(QStringLiteral("type error: \"id\" must be a number"));
    Contact c;
    c.id = qint64(std::trunc(idValue.toDouble()));
    c.businessId = optInt(j, QStringLiteral("businessId"));
    c.type = optText(j, QStringLiteral("type"));
    c.name = optText(j, QStringLiteral("name"));
    c.prefix = optText(j, QStringLiteral("prefix"));
    c.firstName = optText(j, QStringLiteral("firstName"));
    c.middleName = optText(j, QStringLiteral("middleName"));
    c.lastName = optText(j, QStringLiteral("lastName"));
    c.email = optText(j, QStringLiteral("email"));
    c.contactId = optText(j, QStringLiteral("contactId"));
    c.contactStatus = optText(j, QStringLiteral("contactStatus"));
    c.taxNumber = optText(j, QStringLiteral("taxNumber"));
    c.city = optText(j, QStringLiteral("city"));
    c.state = optText(j, QStringLiteral("state"));
    c.country = optText(j, QStringLiteral("country"));
    c.addressLine1 = optText(j, QStringLiteral("addressLine1"));
    c.addressLine2 = optText(j, QStringLiteral("addressLine2"));
    c.zipCode = optText(j, QStringLiteral("zipCode"));
    c.dob = optText(j, QStringLiteral("dob"));
    c.mobile = j.contains(QStringLiteral("mobile")) ? j.value(QStringLiteral("mobile")) : QJsonValue(QJsonValue::Undefined);
    c.landline = optText(j, QStringLiteral("landline"));
    c.alternateNumber = optText(j, QStringLiteral("alternateNumber"));
    c.supplierBusinessName = optText(j, QStringLiteral("supplierBusinessName"));
    c.payTermNumber = optInt(j, QStringLiteral("payTermNumber"));
    c.payTermType = optText(j, QStringLiteral("payTermType"));
    c.creditLimit = optText(j, QStringLiteral("creditLimit"));
    c.createdBy = optInt(j, QStringLiteral("createdBy"));
    c.balance = optText(j, QStringLiteral("balance"));
    c.totalRp = optInt(j, QStringLiteral("totalRp"));
    c.totalRpUsed = optInt(j, QStringLiteral("totalRpUsed"));
    c.totalRpExpired = optInt(j, QStringLiteral("totalRpExpired"));
    c.isDefault = boolOr(j, QStringLiteral("isDefault"), false);
    c.shippingAddress = optText(j, QStringLiteral("shippingAddress"));
    c.position = optText(j, QStringLiteral("position"));
    c.customerGroupId = optInt(j, QStringLiteral("customerGroupId"));
    c.crmSourceId = optText(j, QStringLiteral("crmSourceId"));
    c.crmLifeStageId = optText(j, QStringLiteral("crmLifeStageId"));
    c.source = optMap(j, QStringLiteral("source"));
    c.lifeStage = optMap(j, QStringLiteral("lifeStage"));
    const QJsonValue users = j.value(QStringLiteral("leadUsers"));
    QList<User> leadUsers;
    if (!absent(users)) {
        if (!users.isArray())
            throw ContactFormatError(QStringLiteral("type error: \"leadUsers\" must be a list"));
        for (const QJsonValue& u : users.toArray()) {
            if (!u.isObject())
                throw ContactFormatError(QStringLiteral("type error: an element of \"leadUsers\" is not a map"));
            try {
                leadUsers.append(User::fromJson(u.toObject()));
            } catch (const std::exception& e) {
                throw ContactFormatError(QStringLiteral("type error: lead user: ") + QString::fromUtf8(e.what()));
            }
        }
    }
    c.leadUsers = leadUsers;
    c.openingBalance = optText(j, QStringLiteral("openingBalance"));
    c.openingBalancePaid = optText(j, QStringLiteral("openingBalancePaid"));
    c.totalPurchase = optText(j, QStringLiteral("totalPurchase"));
    c.purchasePaid = optText(j, QStringLiteral("purchasePaid"));
    c.purchaseDue = optReal(j, QStringLiteral("purchaseDue"));
    c.sellDue = optReal(j, QStringLiteral("sellDue"));
    c.purchaseReturnDue = optReal(j, QStringLiteral("purchaseReturnDue"));
    c.sellReturnDue = optReal(j, QStringLiteral("sellReturnDue"));
    c.isLocalOnly = boolOr(j, QStringLiteral("isLocalOnly"), false);
    const QJsonValue status = j.value(QStringLiteral("syncStatus"));
    if (!absent(status)) {
        const std::optional<SyncStatus> s = status.isString() ? syncStatusFromName(status.toString()) : std::nullopt;
        if (!s)
            throw ContactFormatError(QStringLiteral("argument error: \"%1\" is not a SyncStatus; supported: idle, "
                                                    "syncing, success, failed, offline")
                                         .arg(textOf(status)));
        c.syncStatus = *s;
    }
    return c;
}

QJsonObject Contact::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), double(id));
    put(o, QStringLiteral("businessId"), businessId);
    put(o, QStringLiteral("type"), type);
    put(o, QStringLiteral("name"), name);
    put(o, QStringLiteral("prefix"), prefix);
    put(o, QStringLiteral("firstName"), firstName);
    put(o, QStringLiteral("middleName"), middleName);
    put(o, QStringLiteral("lastName"), lastName);
    put(o, QStringLiteral("email"), email);
    put(o, QStringLiteral("contactId"), contactId);
    put(o, QStringLiteral("contactStatus"), contactStatus);
    put(o, QStringLiteral("taxNumber"), taxNumber);
    put(o, QStringLiteral("city"), city);
    put(o, QStringLiteral("state"), state);
    put(o, QStringLiteral("country"), country);
    put(o, QStringLiteral("addressLine1"), addressLine1);
    put(o, QStringLiteral("addressLine2"), addressLine2);
    put(o, QStringLiteral("zipCode"), zipCode);
    put(o, QStringLiteral("dob"), dob);
    if (hasMobile())
        o.insert(QStringLiteral("mobile"), mobile);
    put(o, QStringLiteral("landline"), landline);
    put(o, QStringLiteral("alternateNumber"), alternateNumber);
    put(o, QStringLiteral("supplierBusinessName"), supplierBusinessName);
    put(o, QStringLiteral("payTermNumber"), payTermNumber);
    put(o, QStringLiteral("payTermType"), payTermType);
    put(o, QStringLiteral("creditLimit"), creditLimit);
    put(o, QStringLiteral("createdBy"), createdBy);
    put(o, QStringLiteral("balance"), balance);
    put(o, QStringLiteral("totalRp"), totalRp);
    put(o, QStringLiteral("totalRpUsed"), totalRpUsed);
    put(o, QStringLiteral("totalRpExpired"), totalRpExpired);
    o.insert(QStringLiteral("isDefault"), isDefault);
    put(o, QStringLiteral("shippingAddress"), shippingAddress);
    put(o, QStringLiteral("position"), position);
    put(o, QStringLiteral("customerGroupId"), customerGroupId);
    put(o, QStringLiteral("crmSourceId"), crmSourceId);
    put(o, QStringLiteral("crmLifeStageId"), crmLifeStageId);
    if (source)
        o.insert(QStringLiteral("source"), *source);
    if (lifeStage)
        o.insert(QStringLiteral("lifeStage"), *lifeStage);
    if (leadUsers) {
        QJsonArray users;
        for (const User& u : *leadUsers)
            users.append(u.toJson());
        o.insert(QStringLiteral("leadUsers"), users);
    }
    put(o, QStringLiteral("openingBalance"), openingBalance);
    put(o, QStringLiteral("openingBalancePaid"), openingBalancePaid);
    put(o, QStringLiteral("totalPurchase"), totalPurchase);
    put(o, QStringLiteral("purchasePaid"), purchasePaid);
    put(o, QStringLiteral("purchaseDue"), purchaseDue);
    put(o, QStringLiteral("sellDue"), sellDue);
    put(o, QStringLiteral("purchaseReturnDue"), purchaseReturnDue);
    put(o, QStringLiteral("sellReturnDue"), sellReturnDue);
    o.insert(QStringLiteral("isLocalOnly"), isLocalOnly);
    o.insert(QStringLiteral("syncStatus"), syncStatusName(syncStatus));
    return o;
}

Contact Contact::fromDbEntity(const CustomerDbEntity& r)
{
    Contact c;
    c.id = r.serverId ? *r.serverId : -r.localId;
    c.localId = r.localId;
    c.isLocalOnly = !r.serverId.has_value();
    if (r.needsSync)
        c.syncStatus = SyncStatus::syncing;
    else if (r.isDeletedLocally)
        c.syncStatus = SyncStatus::failed;
    else if (r.isSynced)
        c.syncStatus = SyncStatus::success;
    else
        c.syncStatus = SyncStatus::idle;
    c.balance = r.balance ? std::optional<QString>(QString::number(*r.balance, 'f', 4)) : std::nullopt;
    c.contactId = r.contactIdApi;
    c.name = r.name;
    c.type = r.type;
    c.prefix = r.prefix;
    c.firstName = r.firstName;
    c.middleName = r.middleName;
    c.lastName = r.lastName;
    c.email = r.email;
    c.contactStatus = r.contactStatus;
    c.taxNumber = r.taxNumber;
    c.mobile = r.mobile ? QJsonValue(*r.mobile) : QJsonValue(QJsonValue::Undefined);
    c.landline = r.landline;
    c.alternateNumber = r.alternateNumber;
    c.dob = r.dob;
    c.addressLine1 = r.addressLine1;
    c.addressLine2 = r.addressLine2;
    c.city = r.city;
    c.state = r.state;
    c.country = r.country;
    c.zipCode = r.zipCode;
    c.shippingAddress = r.shippingAddress;
    c.supplierBusinessName = r.supplierBusinessName;
    c.payTermNumber = r.payTermNumber;
    c.payTermType = r.payTermType;
    c.creditLimit = r.creditLimit;
    c.openingBalance = r.openingBalance;
    c.openingBalancePaid = r.openingBalancePaid;
    c.totalPurchase = r.totalPurchase;
    c.purchasePaid = r.purchasePaid;
    c.customerGroupId = r.customerGroupId;
    c.position = r.position;
    c.createdBy = r.createdBy;
    c.totalRp = r.totalRp;
    c.totalRpUsed = r.totalRpUsed;
    c.totalRpExpired = r.totalRpExpired;
    c.isDefault = r.isDefault;
    c.purchaseDue = r.purchaseDue;
    c.sellDue = r.sellDue;
    c.purchaseReturnDue = r.purchaseReturnDue;
    c.sellReturnDue = r.sellReturnDue;
    c.leadUsers = QList<User>{};
    return c;
}

CustomersTableCompanion Contact::toDbCompanion() const
{
    CustomersTableCompanion c;
    if (id > 0)
        c.serverId = std::optional<qint64>(id);
    c.name = name ? *name
                  : (firstName.value_or(QString()) + QLatin1Char(' ') + lastName.value_or(QString())).trimmed();
    c.type = type.value_or(QStringLiteral("customer"));
    c.prefix = prefix;
    c.firstName = firstName;
    c.middleName = middleName;
    c.lastName = lastName;
    c.email = email;
    c.contactIdApi = contactId;
    c.contactStatus = contactStatus.value_or(QStringLiteral("active"));
    c.taxNumber = taxNumber;
    c.mobile = hasMobile() ? std::optional<QString>(textOf(mobile)) : std::nullopt;
    c.landline = landline;
    c.alternateNumber = alternateNumber;
    c.dob = dob;
    c.addressLine1 = addressLine1;
    c.addressLine2 = addressLine2;
    c.city = city;
    c.state = state;
    c.country = country;
    c.zipCode = zipCode;
    c.shippingAddress = shippingAddress;
    c.supplierBusinessName = supplierBusinessName;
    c.payTermNumber = payTermNumber;
    c.payTermType = payTermType;
    c.creditLimit = creditLimit;
    c.balance = balance ? doubleFromString(QJsonValue(*balance)) : std::nullopt;
    c.openingBalance = openingBalance;
    c.openingBalancePaid = openingBalancePaid;
    c.totalPurchase = totalPurchase;
    c.purchasePaid = purchasePaid;
    c.customerGroupId = customerGroupId;
    c.position = position;
    c.createdBy = createdBy;
    c.totalRp = totalRp;
    c.totalRpUsed = totalRpUsed;
    c.totalRpExpired = totalRpExpired;
    c.isDefault = isDefault;
    c.purchaseDue = purchaseDue;
    c.sellDue = sellDue;
    c.purchaseReturnDue = purchaseReturnDue;
    c.sellReturnDue = sellReturnDue;
    c.isSynced = true;
    c.needsSync = false;
    c.isDeletedLocally = false;
    c.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
    return c;
}

QString Contact::mobileText() const { return hasMobile() ? textOf(mobile) : QString(); }

QString Contact::displayName() const
{
    if (const QString s = trimmed(supplierBusinessName); !s.isEmpty())
        return s;
    if (const QString s = trimmed(name); !s.isEmpty())
        return s;
    const QString full = (trimmed(firstName) + QLatin1Char(' ') + trimmed(lastName)).trimmed();
    if (!full.isEmpty())
        return full;
    return mobileText().trimmed();
}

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
      << QStringLiteral("mobile: ") + (hasMobile() ? textOf(mobile) : QStringLiteral("null"))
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

bool Contact::operator==(const Contact& o) const
{
    auto usersEqual = [](const std::optional<QList<User>>& a, const std::optional<QList<User>>& b) {
        if (a.has_value() != b.has_value())
            return false;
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

size_t qHash(const Contact& c, size_t seed)
{
    // Equal contacts hash alike: the fields that identify a contact in practice
    // and the mobile's kind and text.
    seed = qHashMulti(seed, c.id, c.localId.value_or(-1), c.name.value_or(QString()), c.type.value_or(QString()),
                      c.mobile.isString(), c.mobileText(), int(c.syncStatus), c.isDefault, c.isLocalOnly);
    if (c.leadUsers) {
        seed = qHashMulti(seed, c.leadUsers->size());
        for (const User& u : *c.leadUsers)
            seed = qHashMulti(seed, u.id);
    }
    return seed;
}

Pivot Pivot::fromJson(const QJsonObject& json)
{
    Pivot p;
    p.productId = optInt(json, QStringLiteral("productId"));
    p.locationId = optInt(json, QStringLiteral("locationId"));
    p.scheduleId = optInt(json, QStringLiteral("scheduleId"));
    p.userId = optInt(json, QStringLiteral("userId"));
    p.contactId = optInt(json, QStringLiteral("contactId"));
    return p;
}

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
    auto h = [](const std::optional<qint64>& x) { return x ? qHash(*x) : size_t(0x9e3779b9u); };
    return qHashMulti(seed, h(p.productId), h(p.locationId), h(p.scheduleId), h(p.userId), h(p.contactId));
}
