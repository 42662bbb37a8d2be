/*
 * Stands between callers and EssentialsService for payrolls, messages, sales targets, shifts,
 * holidays, leaves and attendance. The methods are not coroutines: each returns the service's task
 * as it is, without awaiting it, so results and exceptions reach the caller just as the service
 * produces them. The only state is a reference to the service.
 */
#pragma once

#include "modules/essentials/service/essentials_service.h"

// Forwards each operation to the service of the same name, and does nothing
// else. (The deletes of holidays and shifts are the service's alone.)
class EssentialsRepository
{
public:
    // The service is borrowed, not owned, and must outlive this object. Passing a temporary would
    // leave the reference dangling.
    explicit EssentialsRepository(const EssentialsService& service) : service_(service) {}

    QCoro::Task<OnlinePage<PayrollGroup>> listPayrollGroups(int page = 1) const { return service_.listPayrollGroups(page); }
    QCoro::Task<OnlinePage<Payroll>> listIndividualPayrolls(int page = 1) const
    {
        return service_.listIndividualPayrolls(page);
    }
    QCoro::Task<PayrollGroup> viewPayrollGroup(int groupId) const { return service_.viewPayrollGroup(groupId); }
    QCoro::Task<Payroll> showPayroll(int payrollId) const { return service_.showPayroll(payrollId); }
    // Bodies are taken by value and moved on, so a caller that moves its object in pays for no
    // copy. The void task carries no record back: the caller learns only that it finished or
    // threw.
    QCoro::Task<void> storePayroll(QJsonObject body) const { return service_.storePayroll(std::move(body)); }
    QCoro::Task<void> addPayrollPayment(int groupId, QJsonObject body) const
    {
        return service_.addPayrollPayment(groupId, std::move(body));
    }
    QCoro::Task<OnlinePage<AllowanceDeduction>> listAllowancesDeductions(int page = 1) const
    {
        return service_.listAllowancesDeductions(page);
    }
    QCoro::Task<AllowanceDeduction> storeAllowanceDeduction(QJsonObject body) const
    {
        return service_.storeAllowanceDeduction(std::move(body));
    }
    QCoro::Task<AllowanceDeduction> updateAllowanceDeduction(int id, QJsonObject body) const
    {
        return service_.updateAllowanceDeduction(id, std::move(body));
    }

    // The whole set of rows comes in one answer, so there is no page argument as in the paged
    // lists.
    QCoro::Task<OnlineRows<Message>> listMessages() const { return service_.listMessages(); }
    QCoro::Task<Message> storeMessage(QJsonObject body) const { return service_.storeMessage(std::move(body)); }
    QCoro::Task<SalesTargets> getSalesTarget(int userId) const { return service_.getSalesTarget(userId); }
    QCoro::Task<void> saveSalesTarget(int userId, QJsonArray ranges) const
    {
        return service_.saveSalesTarget(userId, std::move(ranges));
    }
    QCoro::Task<OnlinePage<Shift>> listShifts(int page = 1) const { return service_.listShifts(page); }
    // Empty filters are handed on as empty; no default place or period is filled in here. The page
    // comes last so that it can keep its default.
    QCoro::Task<OnlinePage<Holiday>> listHolidays(std::optional<int> locationId, std::optional<QDate> startDate,
                                                 std::optional<QDate> endDate, int page = 1) const
    {
        return service_.listHolidays(locationId, startDate, endDate, page);
    }
    QCoro::Task<OnlineRows<LeaveType>> listLeaveTypes() const { return service_.listLeaveTypes(); }
    QCoro::Task<LeaveType> storeLeaveType(QJsonObject body) const { return service_.storeLeaveType(std::move(body)); }
    QCoro::Task<LeaveType> updateLeaveType(int id, QJsonObject body) const
    {
        return service_.updateLeaveType(id, std::move(body));
    }
    QCoro::Task<OnlinePage<Leave>> listLeaves(int page = 1) const { return service_.listLeaves(page); }
    // The status text is passed on as given; this layer does not check it against a list of known
    // words.
    QCoro::Task<void> changeLeaveStatus(int leaveId, QString status) const
    {
        return service_.changeLeaveStatus(leaveId, std::move(status));
    }
    QCoro::Task<OnlinePage<Attendance>> listAttendance(int page = 1) const { return service_.listAttendance(page); }
    QCoro::Task<Holiday> storeHoliday(QJsonObject body) const { return service_.storeHoliday(std::move(body)); }
    QCoro::Task<Holiday> updateHoliday(int id, QJsonObject body) const { return service_.updateHoliday(id, std::move(body)); }
    QCoro::Task<Leave> applyLeave(QJsonObject body) const { return service_.applyLeave(std::move(body)); }
    QCoro::Task<Shift> storeShift(QJsonObject body) const { return service_.storeShift(std::move(body)); }
    QCoro::Task<Shift> updateShift(int id, QJsonObject body) const { return service_.updateShift(id, std::move(body)); }

private:
    // Being a reference, it makes copies share one service and rules out assigning one repository
    // to another.
    const EssentialsService& service_;
};
