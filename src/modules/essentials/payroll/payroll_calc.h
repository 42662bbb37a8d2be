#pragma once

// The arithmetic and the wire forms of payroll groups and their payments,
// apart from any widget: the net due of one employee's row, the request
// body of a new group, the amounts proposed for a payment and its body.

#include "modules/essentials/payroll/payroll_records.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

struct Payroll;

// One employee's row of the payroll group form.
struct EmployeePayrollFormData {
    int employeeId = 0;
    QString employeeName;
    double duration = 30;
    QString durationUnit = QStringLiteral("days");
    double amountPerUnitDuration = 0;
    // None until a box of the row was read: the body then sends null.
    std::optional<QString> staffNote;
    QList<AllowanceDeductionItem> allowances;
    QList<AllowanceDeductionItem> deductions;
    double calculatedTotal = 0; // unrounded

    bool operator==(const EmployeePayrollFormData&) const = default;
};

namespace payroll {

inline const QString kFixed = QStringLiteral("fixed");
inline const QString kPercent = QStringLiteral("percent");

// What the lines add up to: a "fixed" line its amount (none: 0), a "percent"
// line that share of `gross` (none: nothing); any other type, letter case
// included, adds nothing.
double linesTotal(const QList<AllowanceDeductionItem>& lines, double gross);
// gross (duration × rate) + allowances − deductions, unrounded; may be negative.
double netDue(const EmployeePayrollFormData& row);
// Fixed-point with two decimals, no grouping: "1175.00", "-150.00".
QString twoDecimals(double value);
// The shortest decimal text with at least one digit after the point:
// 1500 reads "1500.0", 12.5 "12.5".
QString withPointZero(double value);
// A box's decimal number ("," read as "."); empty or unreadable: 0.
double boxNumber(const QString& text);

// The longest beginning of `text` that is digits with at most one "." or ","
// and at most two digits after it ("12,345" keeps "12,34").
QString amountPrefix(const QString& text);
// The longest beginning that is digits with at most one "." (durations, rates).
QString decimalPrefix(const QString& text);

// A status as the lists show it: the first letter in upper case and every
// "_" of the rest as a blank; none or empty: empty.
QString statusText(const std::optional<QString>& status);

// A line made of a catalogue entry: its description, and its amount under
// `amount` for "fixed" or under `percent` for "percent".
AllowanceDeductionItem lineOf(const QString& description, const QString& amountType, double amount);

// The body of POST "/payrolls/group".
struct GroupDraft {
    QString name;
    QString status = QStringLiteral("draft");
    std::optional<int> locationId;
    QDate month;
    bool notify = false;
};
QJsonObject groupBody(const GroupDraft& group, const std::vector<EmployeePayrollFormData>& rows);
QJsonObject rowBody(const EmployeePayrollFormData& row);

// --- payments -----------------------------------------------------------

// What is proposed for one employee's payroll: nothing for "paid", the net
// amount for "due" (and any other status), for "partial" what is still due
// when the payments made are known (`paid`), else nothing and `unknown`.
struct Proposal {
    double amount = 0;
    bool remainderUnknown = false;
};
Proposal proposal(const PayrollTransactionSummary& t, std::optional<double> paid = std::nullopt);
// The amount box's text of a proposal: two decimals, "0.00" when not above zero.
QString proposalText(const Proposal& p);
// The sum of a payroll's payment lines (amounts sent as numbers or texts).
double paidSoFar(const Payroll& payroll);

struct PaymentDraft {
    QDateTime paidOn;
    QString method;
    QString note;
    std::optional<int> accountId;
};
// One request of a payment: {"payments": {employee id: {"transaction_id",
// "amount", "method", "paid_on", "payment_note", "account_id"}}}, the key
// the server looks each entry up by, and the payrolls it pays in order.
struct PaymentBatch {
    QJsonObject body;
    QList<int> transactionIds;
};
// The payrolls whose box is above zero, in as few requests as hold at most
// one payroll of each employee: each employee's first payroll goes in the
// first, a second payroll of the same employee in the next, and so on, so
// that no entry replaces another under the shared key. Payrolls in `skip`
// (already paid here) are left out; no request when no box is above zero.
// `amounts` are the boxes' texts in the order of `transactions`.
std::vector<PaymentBatch> paymentBatches(const QList<PayrollTransactionSummary>& transactions, const QStringList& amounts,
                                         const PaymentDraft& draft, const QSet<int>& skip = {});

} // namespace payroll
