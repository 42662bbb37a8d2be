#pragma once

// The two payroll records that hold another feature's record: one
// employee's payroll (with the employee and the payments made against it)
// and an entry of the allowance and deduction catalogue (with the employees
// it applies to). The group, its summaries and the lines are in the shared
// records file.

#include "core/online_resource/online_record.h"
#include "core/session/user.h"
#include "features/sell/models/payment_line.h"
#include "modules/essentials/models/essentials_records.h"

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
    ONLINE_RECORD(Payroll, PAYROLL_FIELDS)
};
size_t qHash(const Payroll& r, size_t seed = 0);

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
    ONLINE_RECORD(AllowanceDeduction, ALLOWANCE_DEDUCTION_FIELDS)
};
size_t qHash(const AllowanceDeduction& r, size_t seed = 0);
