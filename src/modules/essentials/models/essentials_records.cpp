#include "modules/essentials/models/essentials_records.h"

ONLINE_RECORD_DEFINITIONS(AllowanceDeductionItem, ALLOWANCE_DEDUCTION_ITEM_FIELDS)
ONLINE_RECORD_DEFINITIONS(Attendance, ATTENDANCE_FIELDS)
ONLINE_RECORD_DEFINITIONS(Holiday, HOLIDAY_FIELDS)
ONLINE_RECORD_DEFINITIONS(Leave, LEAVE_FIELDS)
ONLINE_RECORD_DEFINITIONS(Message, MESSAGE_FIELDS)
ONLINE_RECORD_DEFINITIONS(SalesTargetRange, SALES_TARGET_RANGE_FIELDS)
ONLINE_RECORD_DEFINITIONS(SalesTargetAchievement, SALES_TARGET_ACHIEVEMENT_FIELDS)
ONLINE_RECORD_DEFINITIONS(Shift, SHIFT_FIELDS)
ONLINE_RECORD_DEFINITIONS(PayrollTransactionSummary, PAYROLL_TRANSACTION_SUMMARY_FIELDS)
ONLINE_RECORD_DEFINITIONS(PayrollGroup, PAYROLL_GROUP_FIELDS)
ONLINE_RECORD_DEFINITIONS(ToDoComment, TODO_COMMENT_FIELDS)

ONLINE_VALUE_DEFINITIONS(AttendanceFilter, ATTENDANCE_FILTER_FIELDS)
ONLINE_VALUE_DEFINITIONS(HolidayFilter, HOLIDAY_FILTER_FIELDS)
ONLINE_VALUE_DEFINITIONS(LeaveFilter, LEAVE_FILTER_FIELDS)
ONLINE_VALUE_DEFINITIONS(PayrollFilter, PAYROLL_FILTER_FIELDS)
ONLINE_VALUE_DEFINITIONS(ToDoFilter, TODO_FILTER_FIELDS)

HolidayFilter HolidayFilter::initial(const QDate& today)
{
    return {std::nullopt, QDateTime(QDate(today.year(), 1, 1), QTime(0, 0)),
            QDateTime(QDate(today.year(), 12, 31), QTime(0, 0))};
}

bool HolidayFilter::isDefaultFilter(const QDate& today) const
{
    const auto on = [](const std::optional<QDateTime>& at, const QDate& day) { return !at || at->date() == day; };
    return !locationId && on(startDate, QDate(today.year(), 1, 1)) && on(endDate, QDate(today.year(), 12, 31));
}

PayrollFilter PayrollFilter::initial() { return {QStringLiteral("group")}; }

ToDoFilter ToDoFilter::initial() { return {std::nullopt, QStringLiteral("new")}; }
