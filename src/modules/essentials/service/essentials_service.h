#pragma once

#include "core/online_resource/online_service.h"
#include "modules/essentials/leave_types/leave_type.h"
#include "modules/essentials/models/essentials_records.h"
#include "modules/essentials/payroll/payroll_records.h"

// A user's commission ranges as the server holds them.
struct SalesTargets {
    int userId = 0; // the id asked for, not one read from the answer
    QList<SalesTargetRange> ranges;
};

// The human-resources module's client: every operation runs the frame of
// OnlineService, and its failures read as handleException words them with
// the operation's name. A paged list takes the page to read: a screen reads
// every page its user reaches, never the first alone.
class EssentialsService : public OnlineService
{
public:
    explicit EssentialsService(ApiClient& dio);

    // Payrolls: the list one page of 25 at a time, by group or by employee.
    QCoro::Task<OnlinePage<PayrollGroup>> listPayrollGroups(int page = 1) const;
    QCoro::Task<OnlinePage<Payroll>> listIndividualPayrolls(int page = 1) const;
    // A group or one payroll, answered as the record itself (no "data").
    QCoro::Task<PayrollGroup> viewPayrollGroup(int groupId) const;
    QCoro::Task<Payroll> showPayroll(int payrollId) const;
    QCoro::Task<void> storePayroll(QJsonObject body) const;
    QCoro::Task<void> addPayrollPayment(int groupId, QJsonObject body) const;
    // The catalogue one server page at a time (its own page size).
    QCoro::Task<OnlinePage<AllowanceDeduction>> listAllowancesDeductions(int page = 1) const;
    QCoro::Task<AllowanceDeduction> storeAllowanceDeduction(QJsonObject body) const;
    QCoro::Task<AllowanceDeduction> updateAllowanceDeduction(int id, QJsonObject body) const;
    QCoro::Task<void> destroyAllowanceDeduction(int id) const;

    QCoro::Task<OnlineRows<Message>> listMessages() const;
    QCoro::Task<Message> storeMessage(QJsonObject body) const;
    QCoro::Task<SalesTargets> getSalesTarget(int userId) const;
    QCoro::Task<void> saveSalesTarget(int userId, QJsonArray ranges) const;
    QCoro::Task<OnlinePage<Shift>> listShifts(int page = 1) const;
    QCoro::Task<void> destroyShift(int shiftId) const;
    QCoro::Task<OnlinePage<Holiday>> listHolidays(std::optional<int> locationId, std::optional<QDate> startDate,
                                                 std::optional<QDate> endDate, int page = 1) const;
    QCoro::Task<void> destroyHoliday(int holidayId) const;
    QCoro::Task<OnlineRows<LeaveType>> listLeaveTypes() const;
    QCoro::Task<LeaveType> storeLeaveType(QJsonObject body) const;
    QCoro::Task<LeaveType> updateLeaveType(int id, QJsonObject body) const;
    QCoro::Task<OnlinePage<Leave>> listLeaves(int page = 1) const;
    QCoro::Task<void> changeLeaveStatus(int leaveId, QString status) const;
    QCoro::Task<OnlinePage<Attendance>> listAttendance(int page = 1) const;
    QCoro::Task<Holiday> storeHoliday(QJsonObject body) const;
    QCoro::Task<Holiday> updateHoliday(int id, QJsonObject body) const;
    QCoro::Task<Leave> applyLeave(QJsonObject body) const;
    QCoro::Task<Shift> storeShift(QJsonObject body) const;
    QCoro::Task<Shift> updateShift(int id, QJsonObject body) const;
};
