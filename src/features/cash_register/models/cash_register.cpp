/*
 * Turns cash registers and their transactions into JSON and back, prints them as text, and works
 * out a register's totals from its transactions. Reading fills the totals with whatever the JSON
 * holds; withCoreTotals is a separate step that returns a copy with the totals summed from the
 * transaction list, if there is one. Reading, writing and printing share one list of totals, so
 * the three stay in step. Transaction amounts remain strings in the model and become numbers only
 * while they are summed.
 */
#include "features/cash_register/models/cash_register.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>

using namespace jsonfields;

namespace {

// Reads an int and widens it, keeping an absent value empty instead of turning it into 0. The card
// slip and cheque counts are read through it too.
std::optional<qint64> optionalId(const QJsonObject& o, const QString& key)
{
    const std::optional<int> v = optionalInt(o, key);
    return v ? std::optional<qint64>(*v) : std::nullopt;
}

// Writes an explicit null, so the key stays in the object even when there is no value.
QJsonValue idOrNull(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

// Builds the JSON key of a total: "initialCash" becomes the prefix followed by "InitialCash". The
// field name must not be empty, since its first letter is changed in place.
QString totalKey(const char* field)
{
    QString name = QString::fromLatin1(field);
    name[0] = name[0].toUpper();
    return CashRegister::kTotalsKeyPrefix + name;
}

// A total missing from the JSON reads as 0, so afterwards it cannot be told from a total that
// really is 0.
double totalOf(const QJsonObject& o, const char* field)
{
    const QString key = totalKey(field);
    return optionalDouble(o, key).value_or(0.0);
}

QString opt(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString opt(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

// The register's totals in declaration order, for reading and writing alike.
template <class Reg, class F>
void forEachTotal(Reg& r, F&& f)
{
    // Reg is deduced as const or non-const, so the same list hands out writable doubles to
    // fromJson and read-only ones to toJson and toString. A total added to the class but not to
    // this list would be neither read, written nor printed.
    f("initialCash", r.initialCash);
    f("totalCashSales", r.totalCashSales);
    f("totalCardSales", r.totalCardSales);
    f("totalOtherSales", r.totalOtherSales);
    f("totalCreditSales", r.totalCreditSales);
    f("totalCashOldPayments", r.totalCashOldPayments);
    f("totalCashExpenses", r.totalCashExpenses);
    f("totalCashSellReturns", r.totalCashSellReturns);
    f("totalCashAdvances", r.totalCashAdvances);
    // Expected cash is carried like any other total here and is not recomputed on reading; only
    // withCoreTotals derives it.
    f("expectedCash", r.expectedCash);
}

} // namespace

CashRegisterTransaction CashRegisterTransaction::fromJson(const QJsonObject& json)
{
    CashRegisterTransaction t;
    t.id = requiredInt(json, QStringLiteral("id"));
    t.cashRegisterId = requiredInt(json, QStringLiteral("cashRegisterId"));
    t.amount = requiredString(json, QStringLiteral("amount"));
    t.payMethod = requiredString(json, QStringLiteral("payMethod"));
    t.type = requiredString(json, QStringLiteral("type"));
    t.transactionType = requiredString(json, QStringLiteral("transactionType"));
    t.transactionId = optionalId(json, QStringLiteral("transactionId"));
    t.createdAt = optionalString(json, QStringLiteral("createdAt"));
    t.updatedAt = optionalString(json, QStringLiteral("updatedAt"));
    return t;
}

QJsonObject CashRegisterTransaction::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("cashRegisterId"), cashRegisterId);
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("payMethod"), payMethod);
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("transactionType"), transactionType);
    o.insert(QStringLiteral("transactionId"), idOrNull(transactionId));
    o.insert(QStringLiteral("createdAt"), orNull(createdAt));
    o.insert(QStringLiteral("updatedAt"), orNull(updatedAt));
    return o;
}

QString CashRegisterTransaction::toString() const
{
    // The last call passes seven strings at once, which fill %3 to %9 in a single pass. A "%1"
    // inside one of those texts is therefore left as it is, which chained single calls would not
    // guarantee.
    return QStringLiteral("CashRegisterTransaction(id: %1, cashRegisterId: %2, amount: %3, payMethod: %4, type: %5, "
                          "transactionType: %6, transactionId: %7, createdAt: %8, updatedAt: %9)")
        .arg(id)
        .arg(cashRegisterId)
        .arg(amount, payMethod, type, transactionType, opt(transactionId), opt(createdAt), opt(updatedAt));
}

CashRegister CashRegister::fromJson(const QJsonObject& json)
{
    CashRegister r;
    r.id = requiredInt(json, QStringLiteral("id"));
    r.localId = optionalId(json, QStringLiteral("localId"));
    r.businessId = optionalId(json, QStringLiteral("businessId"));
    r.locationId = requiredInt(json, QStringLiteral("locationId"));
    r.userId = requiredInt(json, QStringLiteral("userId"));
    r.status = requiredString(json, QStringLiteral("status"));
    r.closedAt = optionalString(json, QStringLiteral("closedAt"));
    r.closingAmount = optionalString(json, QStringLiteral("closingAmount"));
    r.totalCardSlips = optionalId(json, QStringLiteral("totalCardSlips"));
    r.totalCheques = optionalId(json, QStringLiteral("totalCheques"));
    r.closingNote = optionalString(json, QStringLiteral("closingNote"));
    r.createdAt = requiredString(json, QStringLiteral("createdAt"));
    r.updatedAt = optionalString(json, QStringLiteral("updatedAt"));
    const QJsonValue list = json.value(QStringLiteral("cashRegisterTransactions"));
    // A register without the list is accepted and keeps an empty one, which later makes
    // withCoreTotals leave its totals alone.
    if (!isAbsent(list)) {
        if (!list.isArray())
            fail(QStringLiteral("cashRegisterTransactions"), QStringLiteral("a list"), list);
        for (const QJsonValue& v : list.toArray()) {
            if (!v.isObject())
                fail(QStringLiteral("cashRegisterTransactions"), QStringLiteral("a list of maps"), v);
            r.cashRegisterTransactions.append(CashRegisterTransaction::fromJson(v.toObject()));
        }
    }
    forEachTotal(r, [&](const char* field, double& value) { value = totalOf(json, field); });
    r.userName = optionalString(json, QStringLiteral("userName"));
    return r;
}

QJsonObject CashRegister::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("localId"), idOrNull(localId));
    o.insert(QStringLiteral("businessId"), idOrNull(businessId));
    o.insert(QStringLiteral("locationId"), locationId);
    o.insert(QStringLiteral("userId"), userId);
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("closedAt"), orNull(closedAt));
    o.insert(QStringLiteral("closingAmount"), orNull(closingAmount));
    o.insert(QStringLiteral("totalCardSlips"), idOrNull(totalCardSlips));
    o.insert(QStringLiteral("totalCheques"), idOrNull(totalCheques));
    o.insert(QStringLiteral("closingNote"), orNull(closingNote));
    o.insert(QStringLiteral("createdAt"), createdAt);
    o.insert(QStringLiteral("updatedAt"), orNull(updatedAt));
    QJsonArray list;
    for (const CashRegisterTransaction& t : cashRegisterTransactions)
        list.append(t.toJson());
    o.insert(QStringLiteral("cashRegisterTransactions"), list);
    // Totals are written as numbers even when the JSON they were read from lacked them, so a
    // missing total comes out as 0.
    forEachTotal(*this, [&](const char* field, const double& value) { o.insert(totalKey(field), value); });
    o.insert(QStringLiteral("userName"), orNull(userName));
    return o;
}

QString CashRegister::toString() const
{
    QStringList parts{
        QStringLiteral("id: %1").arg(id),
        QStringLiteral("localId: ") + opt(localId),
        QStringLiteral("businessId: ") + opt(businessId),
        QStringLiteral("locationId: %1").arg(locationId),
        QStringLiteral("userId: %1").arg(userId),
        QStringLiteral("status: ") + status,
        QStringLiteral("closedAt: ") + opt(closedAt),
        QStringLiteral("closingAmount: ") + opt(closingAmount),
        QStringLiteral("totalCardSlips: ") + opt(totalCardSlips),
        QStringLiteral("totalCheques: ") + opt(totalCheques),
        QStringLiteral("closingNote: ") + opt(closingNote),
        QStringLiteral("createdAt: ") + createdAt,
        QStringLiteral("updatedAt: ") + opt(updatedAt),
    };
    QStringList transactions;
    for (const CashRegisterTransaction& t : cashRegisterTransactions)
        transactions.append(t.toString());
    parts.append(QStringLiteral("cashRegisterTransactions: [") + transactions.join(QStringLiteral(", ")) + QLatin1Char(']'));
    // Prints the bare field names, without the JSON prefix. QString::number keeps six significant
    // digits here, so 1234567.5 shows as 1.23457e+06 and exact amounts cannot be read back from
    // this text.
    forEachTotal(*this, [&](const char* field, const double& value) {
        parts.append(QString::fromLatin1(field) + QStringLiteral(": ") + QString::number(value));
    });
    parts.append(QStringLiteral("userName: ") + opt(userName));
    return QStringLiteral("CashRegister(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Returns, expenses and advances must be passed as positive amounts, because they are subtracted
// here: 100 + 250 + 30 - 20 - 15 - 5 gives 340. Card, other and credit sales have no part in it,
// as they put no cash in the drawer.
double CashRegister::expectedCashOf(double initial, double cashSales, double cashOldPayments, double sellReturns,
                                    double expenses, double advances)
{
    return initial + cashSales + cashOldPayments - sellReturns - expenses - advances;
}

namespace CashRegisterCoreTotals {

// A debit counts as negative whatever sign its text carries, so "25" and "-25" both give -25.
// Other types keep the sign they came with, and an amount that cannot be read counts as 0.
double signedAmount(const CashRegisterTransaction& t)
{
    const double value = doubleFromString(QJsonValue(t.amount)).value_or(0.0);
    // A single NaN or infinity would spoil the whole sum it is added to, so it is dropped to 0.
    const double number = std::isfinite(value) ? value : 0.0;
    return t.type == QLatin1String("debit") ? -std::fabs(number) : number;
}

CashRegister withCoreTotals(const CashRegister& reg)
{
    // With no transactions there is nothing to sum, and the totals already in the register stand
    // instead of being overwritten with zeros.
    if (reg.cashRegisterTransactions.isEmpty())
        return reg;
    double initial = 0, cashSales = 0, cardSales = 0, otherSales = 0, oldPayments = 0, returns = 0, expenses = 0,
           advances = 0;
    for (const CashRegisterTransaction& t : reg.cashRegisterTransactions) {
        const double a = signedAmount(t);
        const QString& kind = t.transactionType;
        const bool cash = t.payMethod == QLatin1String("cash");
        // Opening money counts whatever its pay method, and a sale paid by neither cash nor card
        // goes to the other sales. The remaining kinds count only when paid in cash; anything else
        // falls through and changes no total.
        if (kind == QLatin1String("initial"))
            initial += a;
        else if (kind == QLatin1String("sell")) {
            if (cash)
                cashSales += a;
            else if (t.payMethod == QLatin1String("card"))
                cardSales += a;
            else
                otherSales += a;
        } else if (kind == QLatin1String("sell_payment") && cash)
            oldPayments += a;
        else if ((kind == QLatin1String("refund") || kind == QLatin1String("sell_return")) && cash)
            returns += a;
        else if (kind == QLatin1String("expense") && cash)
            expenses += a;
        else if (kind == QLatin1String("hr_advance") && cash)
            advances += a;
    }
    // Works on a copy, so totalCreditSales, which is not summed here, keeps the value it had.
    CashRegister r = reg;
    r.initialCash = initial;
    r.totalCashSales = cashSales;
    r.totalCardSales = cardSales;
    r.totalOtherSales = otherSales;
    r.totalCashOldPayments = oldPayments;
    // Money leaving the drawer was summed as negative debits, so the sign is turned: a debit
    // refund of 20 gives -20 in the sum and 20 as the total, the form expectedCashOf expects.
    r.totalCashSellReturns = -returns;
    r.totalCashExpenses = -expenses;
    r.totalCashAdvances = -advances;
    // Uses the totals just stored in the copy, so it has to follow those assignments.
    r.expectedCash = CashRegister::expectedCashOf(r.initialCash, r.totalCashSales, r.totalCashOldPayments,
                                                  r.totalCashSellReturns, r.totalCashExpenses, r.totalCashAdvances);
    return r;
}

} // namespace CashRegisterCoreTotals

// Absent and unreadable times both come back empty, so a caller cannot tell them apart. Text
// without a zone or offset is taken by Qt as local time.
std::optional<QDateTime> parseRegisterTime(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString t = text->trimmed();
    // In "yyyy-MM-dd hh:mm:ss" the character at index 10 is the space between date and time, which
    // is replaced by the ISO "T". Trimming comes first because a leading blank would shift that
    // position.
    if (t.size() > 10 && t.at(10) == QLatin1Char(' '))
        t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}
