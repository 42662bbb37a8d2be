/*
 * Declares the payroll data as records driven by field lists: a `*_FIELDS(F)` macro names the
 * fields and their types once, and the record macro inside the struct takes that list, so a field
 * is added in the list and not in the struct. The records nest: a group holds summaries, and a
 * summary's transactionId is the id with which show() asks for the whole Payroll with its lines
 * and payments. The endpoint functions just describe a request for a repository to send;
 * readGroup() is the one that sends its request and parses the answer.
 */
#pragma once

// The payroll records: a payroll group (a month's payrolls of a location) and
// its summaries, one employee's payroll (with the employee and the payments
// made against it) and its lines, an entry of the allowance and deduction
// catalogue (with the employees it applies to), and the list's filter.

#include "core/online_resource/online_record.h"
#include "core/session/user.h"
#include "features/sell/models/payment_line.h"
#include "core/online_resource/online_endpoint.h"

#include <QCoroTask>

// A forward declaration is enough, because readGroup() takes the repository by reference; whoever
// calls it includes the repository's own header.
class OnlineRepository;

// `type` decides which number of a line counts: "fixed" reads `amount`, "percent" reads `percent`
// as a share of the gross. With a gross of 2000, a fixed line of 50 adds 50 and a percent line of
// 5 adds 100. Every field is optional, so code that reads a line has to cope with a missing number
// or type.
#define ALLOWANCE_DEDUCTION_ITEM_FIELDS(F)                                                                             \
    F(name, std::optional<QString>)                                                                                    \
    F(amount, std::optional<double>)                                                                                   \
    F(type, std::optional<QString>)                                                                                    \
    F(percent, std::optional<double>)
// The item does not say whether it adds or subtracts; that follows from the list it stands in,
// allowances or deductions. It has no id either, so a line cannot be traced back to the catalogue
// entry it was made from.
struct AllowanceDeductionItem {
    ONLINE_RECORD(AllowanceDeductionItem, ALLOWANCE_DEDUCTION_ITEM_FIELDS)
};
// Records that compare equal have to give equal hashes, or QSet and QHash would miss them; the
// same goes for the other qHash overloads here.
size_t qHash(const AllowanceDeductionItem& r, size_t seed = 0);

// transactionId names the payroll and employeeId the person. One employee may have several
// payrolls in a group, so employeeId is no unique key for the rows. Both ids are plain ints
// because a payment is built from them: its entry stands under the employee and names the
// transaction.
#define PAYROLL_TRANSACTION_SUMMARY_FIELDS(F)                                                                          \
    F(transactionId, int)                                                                                              \
    F(employeeId, int)                                                                                                 \
    F(employeeName, std::optional<QString>)                                                                            \
    F(finalTotal, std::optional<double>)                                                                               \
    F(paymentStatus, std::optional<QString>)                                                                           \
    F(refNo, std::optional<QString>)
// finalTotal and paymentStatus are what a payment proposal starts from: a "due" row of 1200
// proposes 1200, while a "partial" row needs the payments from the full Payroll first, since the
// summary does not carry them.
struct PayrollTransactionSummary {
    ONLINE_RECORD(PayrollTransactionSummary, PAYROLL_TRANSACTION_SUMMARY_FIELDS)
};
size_t qHash(const PayrollTransactionSummary& r, size_t seed = 0);

// `id` is the one field that is not optional. `transactions` may be none as well as an empty list;
// the payment dialog treats both as a group without employees. payrollMonth, payrollYear and
// createdAt are texts, not dates, and need parsing before any date arithmetic or comparison.
#define PAYROLL_GROUP_FIELDS(F)                                                                                        \
    F(id, int)                                                                                                         \
    F(businessId, std::optional<int>)                                                                                  \
    F(name, std::optional<QString>)                                                                                    \
    F(status, std::optional<QString>)                                                                                  \
    F(paymentStatus, std::optional<QString>)                                                                           \
    F(grossTotal, std::optional<double>)                                                                               \
    F(locationId, std::optional<int>)                                                                                  \
    F(locationName, std::optional<QString>)                                                                            \
    F(createdBy, std::optional<int>)                                                                                   \
    F(addedBy, std::optional<QString>)                                                                                 \
    F(createdAt, std::optional<QString>)                                                                               \
    F(payrollMonth, std::optional<QString>)                                                                            \
    F(payrollYear, std::optional<QString>)                                                                             \
    F(transactions, std::optional<QList<PayrollTransactionSummary>>)
// The group's `paymentStatus` stands beside a paymentStatus on each summary; a payment proposal
// goes by the summary's and not by this one.
struct PayrollGroup {
    ONLINE_RECORD(PayrollGroup, PAYROLL_GROUP_FIELDS)
};
size_t qHash(const PayrollGroup& r, size_t seed = 0);

// groupBy is a plain text, while the other criteria are optional, so "not chosen" stays distinct
// from an id of 0 or an empty month.
#define PAYROLL_FILTER_FIELDS(F)                                                                                       \
    F(groupBy, QString)                                                                                                \
    F(userId, std::optional<int>)                                                                                      \
    F(designationId, std::optional<int>)                                                                               \
    F(departmentId, std::optional<int>)                                                                                \
    F(locationId, std::optional<int>)                                                                                  \
    F(monthYear, std::optional<QString>)
struct PayrollFilter {
    ONLINE_VALUE(PayrollFilter, PAYROLL_FILTER_FIELDS)
    // groupBy "group".
    static PayrollFilter initial();
};
size_t qHash(const PayrollFilter& r, size_t seed = 0);

// paymentLines is a plain list, so a payroll without payments has an empty one and what was paid
// adds up to 0; the other fields after `id` are optional and need a check before use.
// totalWorkDurationSeconds is in seconds: 28800 are 8 hours. bankDetails stays a raw JSON object,
// so its keys are not fields of the record and a reader has to look them up by name.
#define PAYROLL_FIELDS(F)                                                                                              \
    F(id, int)                                                                                                         \
    F(expenseFor, std::optional<int>)                                                                                  \
    F(refNo, std::optional<QString>)                                                                                   \
    F(essentialsAmountPerUnitDuration, std::optional<double>)                                                          \
    F(transactionFor, std::optional<User>)                                                                             \
    F(essentialsDuration, std::optional<double>)                                                                       \
    F(essentialsDurationUnit, std::optional<QString>)                                                                  \
    F(allowancesDetails, std::optional<QList<AllowanceDeductionItem>>)                                                 \
    F(deductionsDetails, std::optional<QList<AllowanceDeductionItem>>)                                                 \
    F(transactionDate, std::optional<QDateTime>)                                                                       \
    F(payrollMonthYear, std::optional<QString>)                                                                        \
    F(finalTotal, std::optional<double>)                                                                               \
    F(finalTotalInWords, std::optional<QString>)                                                                       \
    F(employeeName, std::optional<QString>)                                                                            \
    F(department, std::optional<QString>)                                                                              \
    F(designation, std::optional<QString>)                                                                             \
    F(workLocation, std::optional<QString>)                                                                            \
    F(paymentStatus, std::optional<QString>)                                                                           \
    F(bankDetails, std::optional<QJsonObject>)                                                                         \
    F(daysInMonth, std::optional<int>)                                                                                 \
    F(totalLeavesApproved, std::optional<int>)                                                                         \
    F(totalDaysPresent, std::optional<int>)                                                                            \
    F(totalWorkDurationSeconds, std::optional<int>)                                                                    \
    F(paymentLines, QList<PaymentLine>)                                                                                \
    F(staffNote, std::optional<QString>)                                                                               \
    F(payrollGroupId, std::optional<int>)
// One employee's payroll for one period (the server's payroll transaction).
struct Payroll {
    // The record holds salary and bank data, so its JSON goes into a log just in masked form, as
    // readGroup() does for a group.
    ONLINE_RECORD(Payroll, PAYROLL_FIELDS)
};
size_t qHash(const Payroll& r, size_t seed = 0);

// `type` and `amountType` are two different choices: `type` says allowance or deduction,
// `amountType` says how to read `amount`. An amount of 10 is 10 in money when fixed and 10 % of
// the gross when a percentage. The line made by payroll::lineOf() splits this single number into
// the item's `amount` or `percent`. employeeIds holds bare ids and `employees` whole users; either
// may be none.
#define ALLOWANCE_DEDUCTION_FIELDS(F)                                                                                  \
    F(id, int)                                                                                                         \
    F(businessId, std::optional<int>)                                                                                  \
    F(description, QString)                                                                                            \
    F(type, QString)                                                                                                   \
    F(amount, double)                                                                                                  \
    F(amountType, QString)                                                                                             \
    F(applicableDate, std::optional<QString>)                                                                          \
    F(createdBy, std::optional<int>)                                                                                   \
    F(employeeIds, std::optional<QList<int>>)                                                                          \
    F(employeeNames, std::optional<QString>)                                                                           \
    F(employees, std::optional<QList<User>>)
// An entry of the business's catalogue: "allowance" or "deduction", a fixed
// amount or a percentage (`amount` holds either), for chosen employees.
struct AllowanceDeduction {
    // `description` becomes the `name` of a payroll line. The line is made from plain values, so
    // it does not follow later changes of the entry.
    ONLINE_RECORD(AllowanceDeduction, ALLOWANCE_DEDUCTION_FIELDS)
};
size_t qHash(const AllowanceDeduction& r, size_t seed = 0);

namespace payroll_endpoints {
// GET "/payrolls" ?group_by "group" or "individual", per_page 25, page.
OnlineEndpoint groups(int page);
// Takes the same paging as groups(); its rows are single payrolls instead of groups.
OnlineEndpoint individual(int page);
// GET "/payrolls/group/{id}" and "/payrolls/individual/{id}": the record itself (no "data").
OnlineEndpoint group(int groupId);
// `payrollId` is the transactionId of a summary, not the employee's id.
OnlineEndpoint show(int payrollId);
// POST "/payrolls/group" and "/payrolls/group/{id}/add-payment", answered with no record.
OnlineEndpoint store();
// The path names the group, and the body says which payrolls are paid. Its entries are keyed by
// employee, so one request can hold one payroll per employee; payroll::paymentBatches() splits a
// second one off into another request.
OnlineEndpoint addPayment(int groupId);

// The group of `groupId`; its salaries and bank details stay out of the log.
QCoro::Task<PayrollGroup> readGroup(const OnlineRepository& repository, int groupId);
} // namespace payroll_endpoints

namespace allowance_endpoints {
// GET "/allowances-deductions": the server's own page size; the first page
// is asked for without a number.
OnlineEndpoint list(int page);
// The body is completed by `completed` before it is sent.
OnlineEndpoint store();
// The id travels in the path, so `completed` has just the employee keys to see to.
OnlineEndpoint update(int id);
OnlineEndpoint destroy(int id);
// The employee ids under both keys the server reads.
QJsonObject completed(QJsonObject body);
} // namespace allowance_endpoints
