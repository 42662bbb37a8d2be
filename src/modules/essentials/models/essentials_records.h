#pragma once

// The human-resources records and filters, each given by its field list: the
// fields in the order of the text form, equality and hash, read from the
// camelCase JSON that withCamelKeys(…, essentialsKeyTypes()) makes of the
// server's answer. The records that hold another feature's record (a user,
// a payment line, a media file) come with the screens that show them.

#include "core/online_resource/online_record.h"

#define ALLOWANCE_DEDUCTION_ITEM_FIELDS(F)                                                                             \
    F(name, std::optional<QString>)                                                                                    \
    F(amount, std::optional<double>)                                                                                   \
    F(type, std::optional<QString>)                                                                                    \
    F(percent, std::optional<double>)
struct AllowanceDeductionItem {
    ONLINE_RECORD(AllowanceDeductionItem, ALLOWANCE_DEDUCTION_ITEM_FIELDS)
};
size_t qHash(const AllowanceDeductionItem& r, size_t seed = 0);

#define ATTENDANCE_FIELDS(F)                                                                                           \
    F(id, int)                                                                                                         \
    F(clockInTime, std::optional<QDateTime>)                                                                           \
    F(clockOutTime, std::optional<QDateTime>)                                                                          \
    F(workDurationSeconds, std::optional<int>)                                                                         \
    F(clockInNote, std::optional<QString>)                                                                             \
    F(clockOutNote, std::optional<QString>)                                                                            \
    F(ipAddress, std::optional<QString>)                                                                               \
    F(userFullName, std::optional<QString>)                                                                            \
    F(shiftName, std::optional<QString>)                                                                               \
    F(clockInLocation, std::optional<QString>)                                                                         \
    F(clockOutLocation, std::optional<QString>)                                                                        \
    F(userId, int)
struct Attendance {
    ONLINE_RECORD(Attendance, ATTENDANCE_FIELDS)
};
size_t qHash(const Attendance& r, size_t seed = 0);

#define HOLIDAY_FIELDS(F)                                                                                              \
    F(id, int)                                                                                                         \
    F(name, std::optional<QString>)                                                                                    \
    F(locationName, std::optional<QString>)                                                                            \
    F(locationId, std::optional<int>)                                                                                  \
    F(startDate, QString)                                                                                              \
    F(endDate, QString)                                                                                                \
    F(note, std::optional<QString>)
struct Holiday {
    ONLINE_RECORD(Holiday, HOLIDAY_FIELDS)
};
size_t qHash(const Holiday& r, size_t seed = 0);

#define LEAVE_FIELDS(F)                                                                                                \
    F(id, int)                                                                                                         \
    F(userFullName, std::optional<QString>)                                                                            \
    F(leaveTypeName, std::optional<QString>)                                                                           \
    F(essentialsLeaveTypeId, int)                                                                                      \
    F(startDate, QString)                                                                                              \
    F(endDate, QString)                                                                                                \
    F(durationDays, std::optional<int>)                                                                                \
    F(refNo, std::optional<QString>)                                                                                   \
    F(status, QString)                                                                                                 \
    F(reason, std::optional<QString>)                                                                                  \
    F(statusNote, std::optional<QString>)                                                                              \
    F(userId, int)                                                                                                     \
    F(statusName, std::optional<QString>)                                                                              \
    F(createdAt, std::optional<QString>)                                                                               \
    F(updatedAt, std::optional<QString>)
struct Leave {
    ONLINE_RECORD(Leave, LEAVE_FIELDS)
};
size_t qHash(const Leave& r, size_t seed = 0);

#define MESSAGE_FIELDS(F)                                                                                              \
    F(id, int)                                                                                                         \
    F(businessId, int)                                                                                                 \
    F(userId, int)                                                                                                     \
    F(message, std::optional<QString>)                                                                                 \
    F(locationId, std::optional<int>)                                                                                  \
    F(createdAt, std::optional<QString>)                                                                               \
    F(updatedAt, std::optional<QString>)                                                                               \
    F(senderName, std::optional<QString>)
struct Message {
    ONLINE_RECORD(Message, MESSAGE_FIELDS)
};
size_t qHash(const Message& r, size_t seed = 0);

#define SALES_TARGET_RANGE_FIELDS(F)                                                                                   \
    F(id, std::optional<int>)                                                                                          \
    F(userId, std::optional<int>)                                                                                      \
    F(targetStart, double)                                                                                             \
    F(targetEnd, double)                                                                                               \
    F(commissionPercent, double)
struct SalesTargetRange {
    ONLINE_RECORD(SalesTargetRange, SALES_TARGET_RANGE_FIELDS)
};
size_t qHash(const SalesTargetRange& r, size_t seed = 0);

#define SALES_TARGET_ACHIEVEMENT_FIELDS(F)                                                                             \
    F(userId, int)                                                                                                     \
    F(userName, std::optional<QString>)                                                                                \
    F(month, std::optional<QString>)                                                                                   \
    F(totalSales, double)                                                                                              \
    F(achievedTarget, std::optional<SalesTargetRange>)                                                                 \
    F(nextTarget, std::optional<SalesTargetRange>)                                                                     \
    F(achievementPercentageVsNextTarget, std::optional<double>)                                                        \
    F(potentialCommission, double)                                                                                     \
    F(allTargets, QList<SalesTargetRange>)
struct SalesTargetAchievement {
    ONLINE_RECORD(SalesTargetAchievement, SALES_TARGET_ACHIEVEMENT_FIELDS)
};
size_t qHash(const SalesTargetAchievement& r, size_t seed = 0);

#define SHIFT_FIELDS(F)                                                                                                \
    F(id, int)                                                                                                         \
    F(businessId, std::optional<int>)                                                                                  \
    F(name, QString)                                                                                                   \
    F(type, QString)                                                                                                   \
    F(startTime, std::optional<QString>)                                                                               \
    F(endTime, std::optional<QString>)                                                                                 \
    F(holidays, QStringList)                                                                                           \
    F(isAllowedAutoClockout, bool)                                                                                     \
    F(autoClockoutTime, std::optional<QString>)                                                                        \
    F(startTimeFormatted, std::optional<QString>)                                                                      \
    F(endTimeFormatted, std::optional<QString>)                                                                        \
    F(autoClockoutTimeFormatted, std::optional<QString>)                                                               \
    F(holidayNames, std::optional<QString>)
struct Shift {
    ONLINE_RECORD(Shift, SHIFT_FIELDS)
};
size_t qHash(const Shift& r, size_t seed = 0);

#define PAYROLL_TRANSACTION_SUMMARY_FIELDS(F)                                                                          \
    F(transactionId, int)                                                                                              \
    F(employeeId, int)                                                                                                 \
    F(employeeName, std::optional<QString>)                                                                            \
    F(finalTotal, std::optional<double>)                                                                               \
    F(paymentStatus, std::optional<QString>)                                                                           \
    F(refNo, std::optional<QString>)
struct PayrollTransactionSummary {
    ONLINE_RECORD(PayrollTransactionSummary, PAYROLL_TRANSACTION_SUMMARY_FIELDS)
};
size_t qHash(const PayrollTransactionSummary& r, size_t seed = 0);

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
struct PayrollGroup {
    ONLINE_RECORD(PayrollGroup, PAYROLL_GROUP_FIELDS)
};
size_t qHash(const PayrollGroup& r, size_t seed = 0);

#define TODO_COMMENT_FIELDS(F)                                                                                         \
    F(id, int)                                                                                                         \
    F(taskId, std::optional<int>)                                                                                      \
    F(commentBy, std::optional<int>)                                                                                   \
    F(comment, std::optional<QString>)                                                                                 \
    F(createdAt, std::optional<QString>)                                                                               \
    F(updatedAt, std::optional<QString>)                                                                               \
    F(commentByName, std::optional<QString>)
struct ToDoComment {
    ONLINE_RECORD(ToDoComment, TODO_COMMENT_FIELDS)
};
size_t qHash(const ToDoComment& r, size_t seed = 0);

// --- filters: values without JSON, with the defaults their providers start from.

#define ATTENDANCE_FILTER_FIELDS(F)                                                                                    \
    F(userId, std::optional<int>)                                                                                      \
    F(locationId, std::optional<int>)                                                                                  \
    F(startDate, std::optional<QDateTime>)                                                                             \
    F(endDate, std::optional<QDateTime>)
struct AttendanceFilter {
    ONLINE_VALUE(AttendanceFilter, ATTENDANCE_FILTER_FIELDS)
};
size_t qHash(const AttendanceFilter& r, size_t seed = 0);

#define HOLIDAY_FILTER_FIELDS(F)                                                                                       \
    F(locationId, std::optional<int>)                                                                                  \
    F(startDate, std::optional<QDateTime>)                                                                             \
    F(endDate, std::optional<QDateTime>)
struct HolidayFilter {
    ONLINE_VALUE(HolidayFilter, HOLIDAY_FILTER_FIELDS)
    // 1 January to 31 December of the current year, local midnights.
    static HolidayFilter initial(const QDate& today = QDate::currentDate());
    // No location, and each date absent or on 1 January (start) and
    // 31 December (end) of the current year: the time of day aside.
    bool isDefaultFilter(const QDate& today = QDate::currentDate()) const;
};
size_t qHash(const HolidayFilter& r, size_t seed = 0);

#define LEAVE_FILTER_FIELDS(F)                                                                                         \
    F(userId, std::optional<int>)                                                                                      \
    F(status, std::optional<QString>)                                                                                  \
    F(leaveTypeId, std::optional<int>)                                                                                 \
    F(startDate, std::optional<QDateTime>)                                                                             \
    F(endDate, std::optional<QDateTime>)
struct LeaveFilter {
    ONLINE_VALUE(LeaveFilter, LEAVE_FILTER_FIELDS)
};
size_t qHash(const LeaveFilter& r, size_t seed = 0);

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

#define TODO_FILTER_FIELDS(F)                                                                                          \
    F(priority, std::optional<QString>)                                                                                \
    F(status, std::optional<QString>)                                                                                  \
    F(userId, std::optional<int>)                                                                                      \
    F(startDate, std::optional<QDateTime>)                                                                             \
    F(endDate, std::optional<QDateTime>)
struct ToDoFilter {
    ONLINE_VALUE(ToDoFilter, TODO_FILTER_FIELDS)
    // status "new".
    static ToDoFilter initial();
};
size_t qHash(const ToDoFilter& r, size_t seed = 0);
