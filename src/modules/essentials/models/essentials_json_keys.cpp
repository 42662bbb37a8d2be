/*
 * Holds one table that sorts the JSON keys of the essentials records by the type of their value:
 * number, text or flag. The table knows keys only, not the records they belong to, so a key has a
 * single type wherever it occurs.
 */
#include "modules/essentials/models/essentials_json_keys.h"

// A new record field belongs in exactly one of the three groups, under its camelCase name. For a
// message that means `id`, `businessId`, `userId` and `locationId` among the numbers, and
// `message`, `createdAt`, `updatedAt` and `senderName` among the texts. Names can mislead:
// `payrollYear` is a text, `targetStart` and `targetEnd` are numbers, and `commentBy` is a number
// while `commentByName` is a text. Both long groups are in alphabetical order, which makes a
// duplicate easy to spot.
const JsonKeyTypes& essentialsKeyTypes()
{
    // Built at the first call and kept from then on; the language guarantees that this happens
    // once even if several threads arrive together. As a local it is also ready for callers that
    // run during static initialization, whatever the order of the source files.
    static const JsonKeyTypes types{
        .numbers = {
            QStringLiteral("achievementPercentageVsNextTarget"), QStringLiteral("amount"), QStringLiteral("businessId"),
            QStringLiteral("commentBy"), QStringLiteral("commissionPercent"), QStringLiteral("createdBy"),
            QStringLiteral("daysInMonth"), QStringLiteral("durationDays"), QStringLiteral("employeeId"),
            QStringLiteral("essentialsAmountPerUnitDuration"), QStringLiteral("essentialsDuration"),
            QStringLiteral("essentialsLeaveTypeId"), QStringLiteral("estimatedHours"), QStringLiteral("expenseFor"),
            QStringLiteral("finalTotal"), QStringLiteral("grossTotal"), QStringLiteral("id"), QStringLiteral("locationId"),
            QStringLiteral("maxLeaveCount"), QStringLiteral("payrollGroupId"), QStringLiteral("percent"),
            QStringLiteral("potentialCommission"), QStringLiteral("targetEnd"), QStringLiteral("targetStart"),
            QStringLiteral("totalDaysPresent"), QStringLiteral("totalLeavesApproved"), QStringLiteral("totalSales"),
            QStringLiteral("totalWorkDurationSeconds"), QStringLiteral("transactionId"), QStringLiteral("userId"),
            QStringLiteral("workDurationSeconds"),
        },
        .texts = {
            QStringLiteral("addedBy"), QStringLiteral("amountType"), QStringLiteral("applicableDate"),
            QStringLiteral("assignedByName"), QStringLiteral("assignedUserNames"), QStringLiteral("autoClockoutTime"),
            QStringLiteral("autoClockoutTimeFormatted"), QStringLiteral("clockInLocation"), QStringLiteral("clockInNote"),
            QStringLiteral("clockInTime"), QStringLiteral("clockOutLocation"), QStringLiteral("clockOutNote"),
            QStringLiteral("clockOutTime"), QStringLiteral("comment"), QStringLiteral("commentByName"),
            QStringLiteral("createdAt"), QStringLiteral("date"), QStringLiteral("department"), QStringLiteral("description"),
            QStringLiteral("designation"), QStringLiteral("employeeName"), QStringLiteral("employeeNames"),
            QStringLiteral("endDate"), QStringLiteral("endTime"), QStringLiteral("endTimeFormatted"),
            QStringLiteral("essentialsDurationUnit"), QStringLiteral("finalTotalInWords"), QStringLiteral("holidayNames"),
            QStringLiteral("ipAddress"), QStringLiteral("leaveCountInterval"), QStringLiteral("leaveType"),
            QStringLiteral("leaveTypeName"), QStringLiteral("locationName"), QStringLiteral("message"),
            QStringLiteral("month"), QStringLiteral("name"), QStringLiteral("note"), QStringLiteral("paymentStatus"),
            QStringLiteral("payrollMonth"), QStringLiteral("payrollMonthYear"), QStringLiteral("payrollYear"),
            QStringLiteral("priority"), QStringLiteral("priorityName"), QStringLiteral("reason"), QStringLiteral("refNo"),
            QStringLiteral("senderName"), QStringLiteral("shiftName"), QStringLiteral("staffNote"),
            QStringLiteral("startDate"), QStringLiteral("startTime"), QStringLiteral("startTimeFormatted"),
            QStringLiteral("status"), QStringLiteral("statusName"), QStringLiteral("statusNote"), QStringLiteral("task"),
            QStringLiteral("transactionDate"), QStringLiteral("type"), QStringLiteral("updatedAt"),
            QStringLiteral("userFullName"), QStringLiteral("userName"), QStringLiteral("workLocation"),
        },
        .flags = {QStringLiteral("isAllowedAutoClockout")},
    };
    // The reference stays valid until the program's static objects are destroyed, so callers can
    // hold it without copying the table.
    return types;
}
