#include "features/contacts/models/contact_payment.h"

#include "features/contacts/models/json_fields.h"
#include "features/contacts/models/ledger_report.h"
#include "features/contacts/models/payment_line.h"

#include <QHash>
#include <QJsonArray>
#include <QStringList>

using namespace contact_json;

ContactPayment ContactPayment::fromJson(const QJsonObject& j)
{
    ContactPayment p;
    p.id = requiredInt(j, QStringLiteral("id"));
    p.transactionId = optInt(j, QStringLiteral("transactionId"));
    p.businessId = optInt(j, QStringLiteral("businessId"));
    p.isReturn = optBool(j, QStringLiteral("isReturn"));
    p.amount = requiredReal(j, QStringLiteral("amount"));
    p.method = requiredText(j, QStringLiteral("method"));
    p.paidOn = requiredText(j, QStringLiteral("paidOn"));
    p.createdBy = optInt(j, QStringLiteral("createdBy"));
    p.paymentFor = optInt(j, QStringLiteral("paymentFor"));
    p.parentId = optInt(j, QStringLiteral("parentId"));
    p.note = optText(j, QStringLiteral("note"));
    p.paymentRefNo = optText(j, QStringLiteral("paymentRefNo"));
    p.accountId = optInt(j, QStringLiteral("accountId"));
    p.invoiceNo = optText(j, QStringLiteral("invoiceNo"));
    p.transactionType = optText(j, QStringLiteral("transactionType"));
    const QJsonValue children = j.value(QStringLiteral("childPayments"));
    if (!children.isUndefined() && !children.isNull()) {
        if (!children.isArray())
            throw ContactFormatError(QStringLiteral("type error: \"childPayments\" must be a list"));
        for (const QJsonValue& c : children.toArray()) {
            if (!c.isObject())
                throw ContactFormatError(QStringLiteral("type error: a child payment is not a map"));
            p.childPayments.append(fromJson(c.toObject()));
        }
    }
    return p;
}

QJsonObject ContactPayment::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), double(id));
    put(o, QStringLiteral("transactionId"), transactionId);
    put(o, QStringLiteral("businessId"), businessId);
    put(o, QStringLiteral("isReturn"), isReturn);
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("method"), method);
    o.insert(QStringLiteral("paidOn"), paidOn);
    put(o, QStringLiteral("createdBy"), createdBy);
    put(o, QStringLiteral("paymentFor"), paymentFor);
    put(o, QStringLiteral("parentId"), parentId);
    put(o, QStringLiteral("note"), note);
    put(o, QStringLiteral("paymentRefNo"), paymentRefNo);
    put(o, QStringLiteral("accountId"), accountId);
    put(o, QStringLiteral("invoiceNo"), invoiceNo);
    put(o, QStringLiteral("transactionType"), transactionType);
    QJsonArray children;
    for (const ContactPayment& c : childPayments)
        children.append(c.toJson());
    o.insert(QStringLiteral("childPayments"), children);
    return o;
}

QString ContactPayment::toString() const
{
    QStringList kids;
    for (const ContactPayment& c : childPayments)
        kids << c.toString();
    QStringList p;
    p << QStringLiteral("transactionId: ") + optToString(transactionId)
      << QStringLiteral("businessId: ") + optToString(businessId)
      << QStringLiteral("isReturn: ") + (isReturn ? (*isReturn ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null"))
      << QStringLiteral("amount: ") + QString::number(amount) << QStringLiteral("method: ") + method
      << QStringLiteral("paidOn: ") + paidOn << QStringLiteral("createdBy: ") + optToString(createdBy)
      << QStringLiteral("paymentFor: ") + optToString(paymentFor) << QStringLiteral("parentId: ") + optToString(parentId)
      << QStringLiteral("note: ") + optToString(note) << QStringLiteral("paymentRefNo: ") + optToString(paymentRefNo)
      << QStringLiteral("accountId: ") + optToString(accountId) << QStringLiteral("invoiceNo: ") + optToString(invoiceNo)
      << QStringLiteral("transactionType: ") + optToString(transactionType)
      << QStringLiteral("childPayments: [") + kids.join(QStringLiteral(", ")) + QLatin1Char(']');
    return QStringLiteral("ContactPayment(id: ") + QString::number(id) + QStringLiteral(", ") +
           p.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool ContactPayment::operator==(const ContactPayment& o) const
{
    return id == o.id && transactionId == o.transactionId && businessId == o.businessId && isReturn == o.isReturn &&
           amount == o.amount && method == o.method && paidOn == o.paidOn && createdBy == o.createdBy &&
           paymentFor == o.paymentFor && parentId == o.parentId && note == o.note && paymentRefNo == o.paymentRefNo &&
           accountId == o.accountId && invoiceNo == o.invoiceNo && transactionType == o.transactionType &&
           childPayments == o.childPayments;
}

size_t qHash(const ContactPayment& p, size_t seed)
{
    seed = qHashMulti(seed, p.id, p.amount, p.method, p.paidOn, p.childPayments.size());
    for (const ContactPayment& c : p.childPayments)
        seed = qHash(c, seed);
    return seed;
}

namespace contacts {

PaymentLine PaymentLine::fromJson(const QJsonObject& j)
{
    PaymentLine l;
    l.raw = j;
    l.id = optInt(j, QStringLiteral("id"));
    l.transactionId = optInt(j, QStringLiteral("transactionId"));
    l.businessId = optInt(j, QStringLiteral("businessId"));
    l.isReturn = boolOr(j, QStringLiteral("isReturn"), false);
    l.amount = j.value(QStringLiteral("amount"));
    l.method = requiredText(j, QStringLiteral("method"));
    l.note = optText(j, QStringLiteral("note"));
    l.paymentRefNo = optText(j, QStringLiteral("paymentRefNo"));
    l.accountId = optInt(j, QStringLiteral("accountId"));
    l.paidOn = requiredText(j, QStringLiteral("paidOn"));
    return l;
}

QJsonObject PaymentLine::toJson() const
{
    QJsonObject o = raw;
    o.insert(QStringLiteral("id"), id ? QJsonValue(double(*id)) : QJsonValue());
    o.insert(QStringLiteral("isReturn"), isReturn);
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("method"), method);
    o.insert(QStringLiteral("paidOn"), paidOn);
    return o;
}

} // namespace contacts

// --- ledger -------------------------------------------------------------

QString LedgerEntry::particulars() const
{
    if (type && *type == QLatin1String("Opening Balance"))
        return *type;
    return type.value_or(QString()) + QLatin1Char('\n') + refNo.value_or(QString());
}

LedgerEntry LedgerEntry::fromJson(const QJsonObject& j)
{
    LedgerEntry e;
    e.transactionDate = optText(j, QStringLiteral("transactionDate"));
    e.refNo = optText(j, QStringLiteral("refNo"));
    e.type = optText(j, QStringLiteral("type"));
    e.location = optText(j, QStringLiteral("location"));
    e.debit = optReal(j, QStringLiteral("debit"));
    e.credit = optReal(j, QStringLiteral("credit"));
    e.balance = optReal(j, QStringLiteral("balance"));
    e.paymentMethod = optText(j, QStringLiteral("paymentMethod"));
    e.others = optText(j, QStringLiteral("others"));
    return e;
}

QJsonObject LedgerEntry::toJson() const
{
    QJsonObject o;
    put(o, QStringLiteral("transactionDate"), transactionDate);
    put(o, QStringLiteral("refNo"), refNo);
    put(o, QStringLiteral("type"), type);
    put(o, QStringLiteral("location"), location);
    put(o, QStringLiteral("debit"), debit);
    put(o, QStringLiteral("credit"), credit);
    put(o, QStringLiteral("balance"), balance);
    put(o, QStringLiteral("paymentMethod"), paymentMethod);
    put(o, QStringLiteral("others"), others);
    return o;
}

QString LedgerEntry::toString() const
{
    return QStringLiteral("LedgerEntry(transactionDate: %1, refNo: %2, type: %3, location: %4, debit: %5, credit: %6, "
                          "balance: %7, paymentMethod: %8, others: %9)")
        .arg(optToString(transactionDate), optToString(refNo), optToString(type), optToString(location),
             optToString(debit), optToString(credit), optToString(balance), optToString(paymentMethod),
             optToString(others));
}

size_t qHash(const LedgerEntry& e, size_t seed)
{
    return qHashMulti(seed, e.transactionDate.value_or(QString()), e.refNo.value_or(QString()),
                      e.type.value_or(QString()), e.debit.value_or(0), e.credit.value_or(0), e.balance.value_or(0));
}

LedgerReport LedgerReport::fromJson(const QJsonObject& j)
{
    LedgerReport r;
    const QJsonValue ledger = j.value(QStringLiteral("ledger"));
    if (!ledger.isUndefined() && !ledger.isNull()) {
        if (!ledger.isArray())
            throw ContactFormatError(QStringLiteral("type error: \"ledger\" must be a list"));
        for (const QJsonValue& v : ledger.toArray()) {
            if (!v.isObject())
                throw ContactFormatError(QStringLiteral("type error: a ledger entry is not a map"));
            r.entries.append(LedgerEntry::fromJson(v.toObject()));
        }
    }
    r.startDate = optText(j, QStringLiteral("startDate"));
    r.endDate = optText(j, QStringLiteral("endDate"));
    r.beginningBalance = optReal(j, QStringLiteral("beginningBalance"));
    r.balanceDue = optReal(j, QStringLiteral("balanceDue"));
    return r;
}

QJsonObject LedgerReport::toJson() const
{
    QJsonArray ledger;
    for (const LedgerEntry& e : entries)
        ledger.append(e.toJson());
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
    return QStringLiteral("LedgerReport(entries: [%1], startDate: %2, endDate: %3, beginningBalance: %4, balanceDue: %5)")
        .arg(es.join(QStringLiteral(", ")), optToString(startDate), optToString(endDate),
             optToString(beginningBalance), optToString(balanceDue));
}

size_t qHash(const LedgerReport& r, size_t seed)
{
    for (const LedgerEntry& e : r.entries)
        seed = qHash(e, seed);
    return qHashMulti(seed, r.startDate.value_or(QString()), r.endDate.value_or(QString()),
                      r.beginningBalance.value_or(0), r.balanceDue.value_or(0));
}
