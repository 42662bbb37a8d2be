/*
 * Reads and writes the JSON of a contact's payments and account ledger, and builds their text and
 * hashes. Payments nest, so reading, writing, printing and hashing a ContactPayment each call
 * themselves for the child payments. PaymentLine works differently: it keeps the source map and
 * lays its edited fields over it when writing. A LedgerReport holds the ledger rows in the order
 * received and leaves each row's fields to LedgerEntry. Keys are expected in camelCase, as no step
 * here converts other spellings.
 */
#include "features/contacts/models/contact_payment.h"

#include "core/json/json_fields.h"
#include "features/contacts/models/ledger_report.h"
#include "features/contacts/models/payment_line.h"

#include <QHash>
#include <QJsonArray>
#include <QStringList>


// Needs id, amount, method and paidOn; the other fields may be missing. Children are read by this
// same function and meet the same demands, so one child without an amount fails the whole payment.
ContactPayment ContactPayment::fromJson(const QJsonObject& j)
{
    ContactPayment p;
    p.id = jsonfields::requiredInt64(j, QStringLiteral("id"));
    p.transactionId = jsonfields::optionalInt64(j, QStringLiteral("transactionId"));
    p.businessId = jsonfields::optionalInt64(j, QStringLiteral("businessId"));
    // Stays unset when the source does not say, which toString shows as null. PaymentLine below
    // folds that case into false.
    p.isReturn = jsonfields::optionalBool(j, QStringLiteral("isReturn"));
    p.amount = jsonfields::requiredDouble(j, QStringLiteral("amount"));
    p.method = jsonfields::requiredString(j, QStringLiteral("method"));
    p.paidOn = jsonfields::requiredString(j, QStringLiteral("paidOn"));
    p.createdBy = jsonfields::optionalInt64(j, QStringLiteral("createdBy"));
    p.paymentFor = jsonfields::optionalInt64(j, QStringLiteral("paymentFor"));
    p.parentId = jsonfields::optionalInt64(j, QStringLiteral("parentId"));
    p.note = jsonfields::optionalString(j, QStringLiteral("note"));
    p.paymentRefNo = jsonfields::optionalString(j, QStringLiteral("paymentRefNo"));
    p.accountId = jsonfields::optionalInt64(j, QStringLiteral("accountId"));
    p.invoiceNo = jsonfields::optionalString(j, QStringLiteral("invoiceNo"));
    p.transactionType = jsonfields::optionalString(j, QStringLiteral("transactionType"));
    const QJsonValue children = j.value(QStringLiteral("childPayments"));
    if (!children.isUndefined() && !children.isNull()) {
        if (!children.isArray())
            jsonfields::fail(QStringLiteral("childPayments"), QStringLiteral("a list"), children);
        for (const QJsonValue& c : children.toArray()) {
            if (!c.isObject())
                jsonfields::fail(QStringLiteral("childPayments"), QStringLiteral("a list of maps"), c);
            // The child's parentId is whatever its own map says; it is neither filled in from the
            // enclosing payment nor checked against it.
            p.childPayments.append(fromJson(c.toObject()));
        }
    }
    return p;
}

// The required fields and childPayments are written unconditionally, the optional ones when set. A
// payment without children gets an empty list, which fromJson reads the same way as a missing key.
QJsonObject ContactPayment::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), double(id));
    jsonfields::putIfSet(o, QStringLiteral("transactionId"), transactionId);
    jsonfields::putIfSet(o, QStringLiteral("businessId"), businessId);
    jsonfields::putIfSet(o, QStringLiteral("isReturn"), isReturn);
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("method"), method);
    o.insert(QStringLiteral("paidOn"), paidOn);
    jsonfields::putIfSet(o, QStringLiteral("createdBy"), createdBy);
    jsonfields::putIfSet(o, QStringLiteral("paymentFor"), paymentFor);
    jsonfields::putIfSet(o, QStringLiteral("parentId"), parentId);
    jsonfields::putIfSet(o, QStringLiteral("note"), note);
    jsonfields::putIfSet(o, QStringLiteral("paymentRefNo"), paymentRefNo);
    jsonfields::putIfSet(o, QStringLiteral("accountId"), accountId);
    jsonfields::putIfSet(o, QStringLiteral("invoiceNo"), invoiceNo);
    jsonfields::putIfSet(o, QStringLiteral("transactionType"), transactionType);
    QJsonArray children;
    for (const ContactPayment& c : childPayments)
        children.append(c.toJson());
    o.insert(QStringLiteral("childPayments"), children);
    return o;
}

// Children are printed in full inside the brackets, nested to any depth. QString::number keeps six
// significant digits by default, so an amount of 1234567.5 appears as 1.23457e+06; toJson carries
// the full value.
QString ContactPayment::toString() const
{
    QStringList kids;
    for (const ContactPayment& c : childPayments)
        kids << c.toString();
    QStringList p;
    p << QStringLiteral("transactionId: ") + jsonfields::text(transactionId)
      << QStringLiteral("businessId: ") + jsonfields::text(businessId)
      << QStringLiteral("isReturn: ") + (isReturn ? (*isReturn ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null"))
      << QStringLiteral("amount: ") + QString::number(amount) << QStringLiteral("method: ") + method
      << QStringLiteral("paidOn: ") + paidOn << QStringLiteral("createdBy: ") + jsonfields::text(createdBy)
      << QStringLiteral("paymentFor: ") + jsonfields::text(paymentFor) << QStringLiteral("parentId: ") + jsonfields::text(parentId)
      << QStringLiteral("note: ") + jsonfields::text(note) << QStringLiteral("paymentRefNo: ") + jsonfields::text(paymentRefNo)
      << QStringLiteral("accountId: ") + jsonfields::text(accountId) << QStringLiteral("invoiceNo: ") + jsonfields::text(invoiceNo)
      << QStringLiteral("transactionType: ") + jsonfields::text(transactionType)
      << QStringLiteral("childPayments: [") + kids.join(QStringLiteral(", ")) + QLatin1Char(']');
    return QStringLiteral("ContactPayment(id: ") + QString::number(id) + QStringLiteral(", ") +
           p.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Amounts are compared exactly, so 0.1 + 0.2 does not match 0.3. Children are compared in order
// and with their own children, so the same ones in another order make the payments unequal.
bool ContactPayment::operator==(const ContactPayment& o) const
{
    return id == o.id && transactionId == o.transactionId && businessId == o.businessId && isReturn == o.isReturn &&
           amount == o.amount && method == o.method && paidOn == o.paidOn && createdBy == o.createdBy &&
           paymentFor == o.paymentFor && parentId == o.parentId && note == o.note && paymentRefNo == o.paymentRefNo &&
           accountId == o.accountId && invoiceNo == o.invoiceNo && transactionType == o.transactionType &&
           childPayments == o.childPayments;
}

// Hashes fewer fields than operator== compares, which is allowed: payments differing just in their
// note collide and equality separates them.
size_t qHash(const ContactPayment& p, size_t seed)
{
    seed = qHashMulti(seed, p.id, p.amount, p.method, p.paidOn, p.childPayments.size());
    // Each child's hash becomes the seed for the next, so order counts here as it does in the list
    // comparison.
    for (const ContactPayment& c : p.childPayments)
        seed = qHash(c, seed);
    return seed;
}

namespace contacts {

// Has lighter demands than ContactPayment: id may be missing and amount is taken as it comes, with
// no check of its kind. Method and paidOn are still required.
PaymentLine PaymentLine::fromJson(const QJsonObject& j)
{
    PaymentLine l;
    // The whole source map is kept so that toJson can return keys that have no field here.
    l.raw = j;
    l.id = jsonfields::optionalInt64(j, QStringLiteral("id"));
    l.transactionId = jsonfields::optionalInt64(j, QStringLiteral("transactionId"));
    l.businessId = jsonfields::optionalInt64(j, QStringLiteral("businessId"));
    l.isReturn = jsonfields::boolOr(j, QStringLiteral("isReturn"), false);
    l.amount = j.value(QStringLiteral("amount"));
    l.method = jsonfields::requiredString(j, QStringLiteral("method"));
    l.note = jsonfields::optionalString(j, QStringLiteral("note"));
    l.paymentRefNo = jsonfields::optionalString(j, QStringLiteral("paymentRefNo"));
    l.accountId = jsonfields::optionalInt64(j, QStringLiteral("accountId"));
    l.paidOn = jsonfields::requiredString(j, QStringLiteral("paidOn"));
    return l;
}

// Starts from the source map and overwrites five keys. The transaction, business, note, reference
// and account entries are written as raw holds them, not from the fields.
QJsonObject PaymentLine::toJson() const
{
    QJsonObject o = raw;
    // An unset id is written as null even when the source had no such key.
    o.insert(QStringLiteral("id"), id ? QJsonValue(double(*id)) : QJsonValue());
    o.insert(QStringLiteral("isReturn"), isReturn);
    // Inserting an undefined value removes the key from a QJsonObject, so a line read without an
    // amount is written without one.
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("method"), method);
    o.insert(QStringLiteral("paidOn"), paidOn);
    return o;
}

} // namespace contacts

// --- ledger -------------------------------------------------------------

QString LedgerEntry::particulars() const
{
    // An opening balance has no second line, so its type stands alone. Other rows put type and
    // reference on two lines: "Sell" with "INV-7" gives "Sell", a line break, then "INV-7". The
    // match is exact and case-sensitive, and a missing part leaves its line empty.
    if (type && *type == QLatin1String("Opening Balance"))
        return *type;
    return type.value_or(QString()) + QLatin1Char('\n') + refNo.value_or(QString());
}

// Nothing is required, so an empty map gives an entry with no field set. An unset debit or credit
// stays distinct from 0.
LedgerEntry LedgerEntry::fromJson(const QJsonObject& j)
{
    LedgerEntry e;
    e.transactionDate = jsonfields::optionalString(j, QStringLiteral("transactionDate"));
    e.refNo = jsonfields::optionalString(j, QStringLiteral("refNo"));
    e.type = jsonfields::optionalString(j, QStringLiteral("type"));
    e.location = jsonfields::optionalString(j, QStringLiteral("location"));
    e.debit = jsonfields::optionalDouble(j, QStringLiteral("debit"));
    e.credit = jsonfields::optionalDouble(j, QStringLiteral("credit"));
    e.balance = jsonfields::optionalDouble(j, QStringLiteral("balance"));
    e.paymentMethod = jsonfields::optionalString(j, QStringLiteral("paymentMethod"));
    e.others = jsonfields::optionalString(j, QStringLiteral("others"));
    return e;
}

// Leaves unset fields out, whereas LedgerReport::toJson writes null for its own.
QJsonObject LedgerEntry::toJson() const
{
    QJsonObject o;
    jsonfields::putIfSet(o, QStringLiteral("transactionDate"), transactionDate);
    jsonfields::putIfSet(o, QStringLiteral("refNo"), refNo);
    jsonfields::putIfSet(o, QStringLiteral("type"), type);
    jsonfields::putIfSet(o, QStringLiteral("location"), location);
    jsonfields::putIfSet(o, QStringLiteral("debit"), debit);
    jsonfields::putIfSet(o, QStringLiteral("credit"), credit);
    jsonfields::putIfSet(o, QStringLiteral("balance"), balance);
    jsonfields::putIfSet(o, QStringLiteral("paymentMethod"), paymentMethod);
    jsonfields::putIfSet(o, QStringLiteral("others"), others);
    return o;
}

QString LedgerEntry::toString() const
{
    // The values go into one arg call, which fills the places in a single pass. With chained
    // calls, a reference containing "%3" would be taken for a placeholder.
    return QStringLiteral("LedgerEntry(transactionDate: %1, refNo: %2, type: %3, location: %4, debit: %5, credit: %6, "
                          "balance: %7, paymentMethod: %8, others: %9)")
        .arg(jsonfields::text(transactionDate), jsonfields::text(refNo), jsonfields::text(type), jsonfields::text(location),
             jsonfields::text(debit), jsonfields::text(credit), jsonfields::text(balance), jsonfields::text(paymentMethod),
             jsonfields::text(others));
}

// Unset text hashes like empty text and an unset amount like 0, so such entries collide without
// being equal. Location, payment method and others are left out, and entries differing just there
// share a hash.
size_t qHash(const LedgerEntry& e, size_t seed)
{
    return qHashMulti(seed, e.transactionDate.value_or(QString()), e.refNo.value_or(QString()),
                      e.type.value_or(QString()), e.debit.value_or(0), e.credit.value_or(0), e.balance.value_or(0));
}

// The rows arrive under "ledger" and are stored in entries, in the same order. A missing or null
// list gives no rows, but one element that is not a map fails the whole report.
LedgerReport LedgerReport::fromJson(const QJsonObject& j)
{
    LedgerReport r;
    const QJsonValue ledger = j.value(QStringLiteral("ledger"));
    if (!ledger.isUndefined() && !ledger.isNull()) {
        if (!ledger.isArray())
            jsonfields::fail(QStringLiteral("ledger"), QStringLiteral("a list"), ledger);
        for (const QJsonValue& v : ledger.toArray()) {
            if (!v.isObject())
                jsonfields::fail(QStringLiteral("ledger"), QStringLiteral("a list of maps"), v);
            r.entries.append(LedgerEntry::fromJson(v.toObject()));
        }
    }
    r.startDate = jsonfields::optionalString(j, QStringLiteral("startDate"));
    r.endDate = jsonfields::optionalString(j, QStringLiteral("endDate"));
    r.beginningBalance = jsonfields::optionalDouble(j, QStringLiteral("beginningBalance"));
    r.balanceDue = jsonfields::optionalDouble(j, QStringLiteral("balanceDue"));
    return r;
}

QJsonObject LedgerReport::toJson() const
{
    QJsonArray ledger;
    for (const LedgerEntry& e : entries)
        ledger.append(e.toJson());
    // Local helpers that give a JSON null for an unset value, where jsonfields::text would give
    // the word "null" as text.
    auto text = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    auto real = [](const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    return QJsonObject{{QStringLiteral("ledger"), ledger},
                       {QStringLiteral("startDate"), text(startDate)},
                       {QStringLiteral("endDate"), text(endDate)},
                       {QStringLiteral("beginningBalance"), real(beginningBalance)},
                       {QStringLiteral("balanceDue"), real(balanceDue)}};
}

QString LedgerReport::toString() const
{
    QStringList es;
    for (const LedgerEntry& e : entries)
        es << e.toString();
    // The joined rows hold free text from the source, so here too a single arg call keeps a "%2"
    // inside a row from being replaced.
    return QStringLiteral("LedgerReport(entries: [%1], startDate: %2, endDate: %3, beginningBalance: %4, balanceDue: %5)")
        .arg(es.join(QStringLiteral(", ")), jsonfields::text(startDate), jsonfields::text(endDate),
             jsonfields::text(beginningBalance), jsonfields::text(balanceDue));
}

// The rows are chained through the seed first and the report's own fields are mixed in last, so
// two reports with the same rows in a different order normally hash differently.
size_t qHash(const LedgerReport& r, size_t seed)
{
    for (const LedgerEntry& e : r.entries)
        seed = qHash(e, seed);
    return qHashMulti(seed, r.startDate.value_or(QString()), r.endDate.value_or(QString()),
                      r.beginningBalance.value_or(0), r.balanceDue.value_or(0));
}
