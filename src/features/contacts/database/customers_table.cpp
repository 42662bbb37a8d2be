/*
 * Turns contact rows and the partial rows used for writes into readable text, JSON and hash
 * values. Small overloaded helpers at the top settle how an empty optional, a number, a flag or a
 * time is shown or hashed, and the four long functions below pass their fields through them. Those
 * four list the same 48 fields in the same order, and no compiler check ties the lists together,
 * so a new column must be added to each by hand. Nothing here keeps state or touches the database.
 */
#include "features/contacts/database/customers_table.h"

#include <QHash>
#include <QStringList>

namespace {

// An empty optional prints as null without quotes, so it looks the same as a string that holds the
// word null. The text is meant for reading, not for parsing back.
QString optText(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString optText(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
// QString::number keeps six significant digits by default, so 12345.67 prints as 12345.7 and
// 1234567.89 as 1.23457e+06. Exact amounts have to be taken from the JSON or the field itself.
QString optText(const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
// A default QJsonValue is JSON null, not undefined. That matters for insert, which would remove
// the key if it were given an undefined value; with null the key stays in the object.
QJsonValue optJson(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
// JSON numbers go in as double, which holds whole numbers exactly up to 2^53 (9007199254740992).
// An id of 9007199254740993 would come out one lower.
QJsonValue optJson(const std::optional<qint64>& v) { return v ? QJsonValue(double(*v)) : QJsonValue(); }
QJsonValue optJson(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

// One overload for each column type, so that compText can format any Value<T>. Arguments must
// match a type exactly: a plain int is ambiguous between qint64 and bool, and a bare character
// literal would choose bool, since pointer to bool is a built-in conversion and beats the one to
// QString.
QString valueText(const QString& v) { return v; }
QString valueText(qint64 v) { return QString::number(v); }
QString valueText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString valueText(const std::optional<QString>& v) { return optText(v); }
QString valueText(const std::optional<qint64>& v) { return optText(v); }
QString valueText(const std::optional<double>& v) { return optText(v); }
// Qt::ISODate leaves out milliseconds, so two times within the same second print alike.
QString valueText(const std::optional<QDateTime>& v) { return v ? v->toString(Qt::ISODate) : QStringLiteral("null"); }

// Tells three states apart. For a server id, an absent value gives Value.absent(), a present but
// empty optional gives Value(null), and a present 7 gives Value(7). The valueText overloads have
// to stand above this template: for built-in types such as qint64 and bool, a call inside a
// template finds only what was declared before it.
template <class T>
QString compText(const Value<T>& v)
{
    // value() is read only after present() has said yes; an absent Value is never asked for its
    // content.
    return v.present() ? QStringLiteral("Value(") + valueText(v.value()) + QLatin1Char(')') : QStringLiteral("Value.absent()");
}

// These hash without a seed. The caller's seed comes in later, when qHash mixes each result
// through qHashMulti.
size_t hashOf(const QString& v) { return qHash(v); }
size_t hashOf(qint64 v) { return qHash(v); }
size_t hashOf(bool v) { return qHash(v); }
// Covers the optional columns of text, number and time with one template. The plain overloads
// above win for values that are not optional, as their types match exactly.
template <class T>
size_t hashOf(const std::optional<T>& v)
{
    // All empty optionals share one fixed hash, whatever their type. A held value that happens to
    // hash to the same number only causes a collision, which equality then sorts out.
    if (!v)
        return 0x9e3779b9u;
    // Times are hashed by whole seconds: 10:00:00.100 and 10:00:00.900 of the same day collide,
    // while equal instants still hash alike. The choice must be made at compile time, because with
    // a plain if the branch would also be compiled for QString, which has no toSecsSinceEpoch.
    if constexpr (std::is_same_v<T, QDateTime>)
        return qHash(v->toSecsSinceEpoch());
    else
        return qHash(*v);
}

} // namespace

// Collects one "name: value" part per field and joins them at the end. A row with local id 3, no
// server id and the name Ann starts as CustomerDbEntity(localId: 3, serverId: null, name: Ann.
// Strings are neither quoted nor escaped, so a comma inside a name looks like the start of a next
// field.
QString CustomerDbEntity::toString() const
{
    const CustomerDbEntity& r = *this;
    QStringList parts;
    parts << QStringLiteral("localId: ") + QString::number(r.localId);
    parts << QStringLiteral("serverId: ") + optText(r.serverId);
    // The name, the type and the contact status are plain strings without an empty-optional state,
    // so they are appended directly and an empty one leaves nothing after the colon.
    parts << QStringLiteral("name: ") + r.name;
    parts << QStringLiteral("type: ") + r.type;
    parts << QStringLiteral("prefix: ") + optText(r.prefix);
    parts << QStringLiteral("firstName: ") + optText(r.firstName);
    parts << QStringLiteral("middleName: ") + optText(r.middleName);
    parts << QStringLiteral("lastName: ") + optText(r.lastName);
    parts << QStringLiteral("email: ") + optText(r.email);
    parts << QStringLiteral("contactIdApi: ") + optText(r.contactIdApi);
    parts << QStringLiteral("contactStatus: ") + r.contactStatus;
    parts << QStringLiteral("taxNumber: ") + optText(r.taxNumber);
    parts << QStringLiteral("mobile: ") + optText(r.mobile);
    parts << QStringLiteral("landline: ") + optText(r.landline);
    parts << QStringLiteral("alternateNumber: ") + optText(r.alternateNumber);
    parts << QStringLiteral("dob: ") + optText(r.dob);
    parts << QStringLiteral("addressLine1: ") + optText(r.addressLine1);
    parts << QStringLiteral("addressLine2: ") + optText(r.addressLine2);
    parts << QStringLiteral("city: ") + optText(r.city);
    parts << QStringLiteral("state: ") + optText(r.state);
    parts << QStringLiteral("country: ") + optText(r.country);
    parts << QStringLiteral("zipCode: ") + optText(r.zipCode);
    parts << QStringLiteral("shippingAddress: ") + optText(r.shippingAddress);
    parts << QStringLiteral("supplierBusinessName: ") + optText(r.supplierBusinessName);
    parts << QStringLiteral("payTermNumber: ") + optText(r.payTermNumber);
    parts << QStringLiteral("payTermType: ") + optText(r.payTermType);
    parts << QStringLiteral("creditLimit: ") + optText(r.creditLimit);
    parts << QStringLiteral("balance: ") + optText(r.balance);
    parts << QStringLiteral("openingBalance: ") + optText(r.openingBalance);
    parts << QStringLiteral("openingBalancePaid: ") + optText(r.openingBalancePaid);
    parts << QStringLiteral("totalPurchase: ") + optText(r.totalPurchase);
    parts << QStringLiteral("purchasePaid: ") + optText(r.purchasePaid);
    parts << QStringLiteral("customerGroupId: ") + optText(r.customerGroupId);
    parts << QStringLiteral("locationId: ") + optText(r.locationId);
    parts << QStringLiteral("position: ") + optText(r.position);
    parts << QStringLiteral("createdBy: ") + optText(r.createdBy);
    parts << QStringLiteral("totalRp: ") + optText(r.totalRp);
    parts << QStringLiteral("totalRpUsed: ") + optText(r.totalRpUsed);
    parts << QStringLiteral("totalRpExpired: ") + optText(r.totalRpExpired);
    parts << QStringLiteral("isDefault: ") + (r.isDefault ? QStringLiteral("true") : QStringLiteral("false"));
    parts << QStringLiteral("purchaseDue: ") + optText(r.purchaseDue);
    parts << QStringLiteral("sellDue: ") + optText(r.sellDue);
    parts << QStringLiteral("purchaseReturnDue: ") + optText(r.purchaseReturnDue);
    parts << QStringLiteral("sellReturnDue: ") + optText(r.sellReturnDue);
    parts << QStringLiteral("isSynced: ") + (r.isSynced ? QStringLiteral("true") : QStringLiteral("false"));
    parts << QStringLiteral("needsSync: ") + (r.needsSync ? QStringLiteral("true") : QStringLiteral("false"));
    parts << QStringLiteral("isDeletedLocally: ") + (r.isDeletedLocally ? QStringLiteral("true") : QStringLiteral("false"));
    // Written out here because optText has no overload for times; the format is the same as that
    // of valueText, to the second.
    parts << QStringLiteral("lastModifiedOffline: ") + (r.lastModifiedOffline ? r.lastModifiedOffline->toString(Qt::ISODate) : QStringLiteral("null"));
    return QStringLiteral("CustomerDbEntity(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Every key is present in the result, with null for an empty optional, so a reader has to test for
// null and not for a missing key. QJsonObject keeps its keys sorted, so the order of the inserts
// does not show in the output.
QJsonObject CustomerDbEntity::toJson() const
{
    const CustomerDbEntity& r = *this;
    QJsonObject o;
    // The cast to double puts the local id under the same 2^53 limit as the optional whole
    // numbers.
    o.insert(QStringLiteral("localId"), double(r.localId));
    o.insert(QStringLiteral("serverId"), optJson(r.serverId));
    o.insert(QStringLiteral("name"), r.name);
    o.insert(QStringLiteral("type"), r.type);
    o.insert(QStringLiteral("prefix"), optJson(r.prefix));
    o.insert(QStringLiteral("firstName"), optJson(r.firstName));
    o.insert(QStringLiteral("middleName"), optJson(r.middleName));
    o.insert(QStringLiteral("lastName"), optJson(r.lastName));
    o.insert(QStringLiteral("email"), optJson(r.email));
    o.insert(QStringLiteral("contactIdApi"), optJson(r.contactIdApi));
    o.insert(QStringLiteral("contactStatus"), r.contactStatus);
    o.insert(QStringLiteral("taxNumber"), optJson(r.taxNumber));
    o.insert(QStringLiteral("mobile"), optJson(r.mobile));
    o.insert(QStringLiteral("landline"), optJson(r.landline));
    o.insert(QStringLiteral("alternateNumber"), optJson(r.alternateNumber));
    o.insert(QStringLiteral("dob"), optJson(r.dob));
    o.insert(QStringLiteral("addressLine1"), optJson(r.addressLine1));
    o.insert(QStringLiteral("addressLine2"), optJson(r.addressLine2));
    o.insert(QStringLiteral("city"), optJson(r.city));
    o.insert(QStringLiteral("state"), optJson(r.state));
    o.insert(QStringLiteral("country"), optJson(r.country));
    o.insert(QStringLiteral("zipCode"), optJson(r.zipCode));
    o.insert(QStringLiteral("shippingAddress"), optJson(r.shippingAddress));
    o.insert(QStringLiteral("supplierBusinessName"), optJson(r.supplierBusinessName));
    o.insert(QStringLiteral("payTermNumber"), optJson(r.payTermNumber));
    o.insert(QStringLiteral("payTermType"), optJson(r.payTermType));
    o.insert(QStringLiteral("creditLimit"), optJson(r.creditLimit));
    o.insert(QStringLiteral("balance"), optJson(r.balance));
    o.insert(QStringLiteral("openingBalance"), optJson(r.openingBalance));
    o.insert(QStringLiteral("openingBalancePaid"), optJson(r.openingBalancePaid));
    o.insert(QStringLiteral("totalPurchase"), optJson(r.totalPurchase));
    o.insert(QStringLiteral("purchasePaid"), optJson(r.purchasePaid));
    o.insert(QStringLiteral("customerGroupId"), optJson(r.customerGroupId));
    o.insert(QStringLiteral("locationId"), optJson(r.locationId));
    o.insert(QStringLiteral("position"), optJson(r.position));
    o.insert(QStringLiteral("createdBy"), optJson(r.createdBy));
    o.insert(QStringLiteral("totalRp"), optJson(r.totalRp));
    o.insert(QStringLiteral("totalRpUsed"), optJson(r.totalRpUsed));
    o.insert(QStringLiteral("totalRpExpired"), optJson(r.totalRpExpired));
    // Flags go in as JSON true or false, not as 0 or 1.
    o.insert(QStringLiteral("isDefault"), r.isDefault);
    o.insert(QStringLiteral("purchaseDue"), optJson(r.purchaseDue));
    o.insert(QStringLiteral("sellDue"), optJson(r.sellDue));
    o.insert(QStringLiteral("purchaseReturnDue"), optJson(r.purchaseReturnDue));
    o.insert(QStringLiteral("sellReturnDue"), optJson(r.sellReturnDue));
    o.insert(QStringLiteral("isSynced"), r.isSynced);
    o.insert(QStringLiteral("needsSync"), r.needsSync);
    o.insert(QStringLiteral("isDeletedLocally"), r.isDeletedLocally);
    // The time is stored as milliseconds since the epoch, finer than in the text and the hash: one
    // and a half seconds after the epoch gives 1500 here but ends in 00:00:01 in UTC text.
    o.insert(QStringLiteral("lastModifiedOffline"), r.lastModifiedOffline ? QJsonValue(double(r.lastModifiedOffline->toMSecsSinceEpoch())) : QJsonValue());
    return o;
}

// Lets rows be keys of QHash or members of QSet, which find this function through the row's type;
// it therefore has to stay outside the unnamed namespace. Equal rows must get equal hashes, so a
// field that equality ignores must not be mixed in.
size_t qHash(const CustomerDbEntity& r, size_t seed)
{
    // Each result is the seed of the next step, so position counts: the same number held as mobile
    // in one row and as landline in another leads to different mixing. Reordering the lines
    // changes the hash values.
    seed = qHashMulti(seed, hashOf(r.localId));
    seed = qHashMulti(seed, hashOf(r.serverId));
    seed = qHashMulti(seed, hashOf(r.name));
    seed = qHashMulti(seed, hashOf(r.type));
    seed = qHashMulti(seed, hashOf(r.prefix));
    seed = qHashMulti(seed, hashOf(r.firstName));
    seed = qHashMulti(seed, hashOf(r.middleName));
    seed = qHashMulti(seed, hashOf(r.lastName));
    seed = qHashMulti(seed, hashOf(r.email));
    seed = qHashMulti(seed, hashOf(r.contactIdApi));
    seed = qHashMulti(seed, hashOf(r.contactStatus));
    seed = qHashMulti(seed, hashOf(r.taxNumber));
    seed = qHashMulti(seed, hashOf(r.mobile));
    seed = qHashMulti(seed, hashOf(r.landline));
    seed = qHashMulti(seed, hashOf(r.alternateNumber));
    seed = qHashMulti(seed, hashOf(r.dob));
    seed = qHashMulti(seed, hashOf(r.addressLine1));
    seed = qHashMulti(seed, hashOf(r.addressLine2));
    seed = qHashMulti(seed, hashOf(r.city));
    seed = qHashMulti(seed, hashOf(r.state));
    seed = qHashMulti(seed, hashOf(r.country));
    seed = qHashMulti(seed, hashOf(r.zipCode));
    seed = qHashMulti(seed, hashOf(r.shippingAddress));
    seed = qHashMulti(seed, hashOf(r.supplierBusinessName));
    seed = qHashMulti(seed, hashOf(r.payTermNumber));
    seed = qHashMulti(seed, hashOf(r.payTermType));
    seed = qHashMulti(seed, hashOf(r.creditLimit));
    seed = qHashMulti(seed, hashOf(r.balance));
    seed = qHashMulti(seed, hashOf(r.openingBalance));
    seed = qHashMulti(seed, hashOf(r.openingBalancePaid));
    seed = qHashMulti(seed, hashOf(r.totalPurchase));
    seed = qHashMulti(seed, hashOf(r.purchasePaid));
    seed = qHashMulti(seed, hashOf(r.customerGroupId));
    seed = qHashMulti(seed, hashOf(r.locationId));
    seed = qHashMulti(seed, hashOf(r.position));
    seed = qHashMulti(seed, hashOf(r.createdBy));
    seed = qHashMulti(seed, hashOf(r.totalRp));
    seed = qHashMulti(seed, hashOf(r.totalRpUsed));
    seed = qHashMulti(seed, hashOf(r.totalRpExpired));
    seed = qHashMulti(seed, hashOf(r.isDefault));
    seed = qHashMulti(seed, hashOf(r.purchaseDue));
    seed = qHashMulti(seed, hashOf(r.sellDue));
    seed = qHashMulti(seed, hashOf(r.purchaseReturnDue));
    seed = qHashMulti(seed, hashOf(r.sellReturnDue));
    // The sync flags and the time of change below take part too. A copy of a row whose flag has
    // since changed will normally hash differently and not be found under the older one.
    seed = qHashMulti(seed, hashOf(r.isSynced));
    seed = qHashMulti(seed, hashOf(r.needsSync));
    seed = qHashMulti(seed, hashOf(r.isDeletedLocally));
    seed = qHashMulti(seed, hashOf(r.lastModifiedOffline));
    return seed;
}

// Same layout as the row's text, but each field goes through compText, which shows whether the
// companion carries it at all. One that holds only the name Ann prints name: Value(Ann) and
// Value.absent() for the other 47 fields.
QString CustomersTableCompanion::toString() const
{
    const CustomersTableCompanion& c = *this;
    QStringList parts;
    parts << QStringLiteral("localId: ") + compText(c.localId);
    parts << QStringLiteral("serverId: ") + compText(c.serverId);
    parts << QStringLiteral("name: ") + compText(c.name);
    parts << QStringLiteral("type: ") + compText(c.type);
    parts << QStringLiteral("prefix: ") + compText(c.prefix);
    parts << QStringLiteral("firstName: ") + compText(c.firstName);
    parts << QStringLiteral("middleName: ") + compText(c.middleName);
    parts << QStringLiteral("lastName: ") + compText(c.lastName);
    parts << QStringLiteral("email: ") + compText(c.email);
    parts << QStringLiteral("contactIdApi: ") + compText(c.contactIdApi);
    parts << QStringLiteral("contactStatus: ") + compText(c.contactStatus);
    parts << QStringLiteral("taxNumber: ") + compText(c.taxNumber);
    parts << QStringLiteral("mobile: ") + compText(c.mobile);
    parts << QStringLiteral("landline: ") + compText(c.landline);
    parts << QStringLiteral("alternateNumber: ") + compText(c.alternateNumber);
    parts << QStringLiteral("dob: ") + compText(c.dob);
    parts << QStringLiteral("addressLine1: ") + compText(c.addressLine1);
    parts << QStringLiteral("addressLine2: ") + compText(c.addressLine2);
    parts << QStringLiteral("city: ") + compText(c.city);
    parts << QStringLiteral("state: ") + compText(c.state);
    parts << QStringLiteral("country: ") + compText(c.country);
    parts << QStringLiteral("zipCode: ") + compText(c.zipCode);
    parts << QStringLiteral("shippingAddress: ") + compText(c.shippingAddress);
    parts << QStringLiteral("supplierBusinessName: ") + compText(c.supplierBusinessName);
    parts << QStringLiteral("payTermNumber: ") + compText(c.payTermNumber);
    parts << QStringLiteral("payTermType: ") + compText(c.payTermType);
    parts << QStringLiteral("creditLimit: ") + compText(c.creditLimit);
    parts << QStringLiteral("balance: ") + compText(c.balance);
    parts << QStringLiteral("openingBalance: ") + compText(c.openingBalance);
    parts << QStringLiteral("openingBalancePaid: ") + compText(c.openingBalancePaid);
    parts << QStringLiteral("totalPurchase: ") + compText(c.totalPurchase);
    parts << QStringLiteral("purchasePaid: ") + compText(c.purchasePaid);
    parts << QStringLiteral("customerGroupId: ") + compText(c.customerGroupId);
    parts << QStringLiteral("locationId: ") + compText(c.locationId);
    parts << QStringLiteral("position: ") + compText(c.position);
    parts << QStringLiteral("createdBy: ") + compText(c.createdBy);
    parts << QStringLiteral("totalRp: ") + compText(c.totalRp);
    parts << QStringLiteral("totalRpUsed: ") + compText(c.totalRpUsed);
    parts << QStringLiteral("totalRpExpired: ") + compText(c.totalRpExpired);
    parts << QStringLiteral("isDefault: ") + compText(c.isDefault);
    parts << QStringLiteral("purchaseDue: ") + compText(c.purchaseDue);
    parts << QStringLiteral("sellDue: ") + compText(c.sellDue);
    parts << QStringLiteral("purchaseReturnDue: ") + compText(c.purchaseReturnDue);
    parts << QStringLiteral("sellReturnDue: ") + compText(c.sellReturnDue);
    parts << QStringLiteral("isSynced: ") + compText(c.isSynced);
    parts << QStringLiteral("needsSync: ") + compText(c.needsSync);
    parts << QStringLiteral("isDeletedLocally: ") + compText(c.isDeletedLocally);
    // Goes through the time overload of valueText, so a present but empty time reads Value(null)
    // and is not mistaken for an absent one.
    parts << QStringLiteral("lastModifiedOffline: ") + compText(c.lastModifiedOffline);
    return QStringLiteral("CustomersTableCompanion(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
