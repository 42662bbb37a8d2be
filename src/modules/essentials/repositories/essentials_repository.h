#pragma once

#include "modules/essentials/service/essentials_service.h"

// Forwards each operation to the service of the same name, and does nothing
// else. (The deletes of holidays and shifts are the service's alone.)
class EssentialsRepository
{
public:
    explicit EssentialsRepository(const EssentialsService& service) : service_(service) {}

    QCoro::Task<OnlineRows<Message>> listMessages() const { return service_.listMessages(); }
    QCoro::Task<Message> storeMessage(QJsonObject body) const { return service_.storeMessage(std::move(body)); }
    QCoro::Task<SalesTargets> getSalesTarget(int userId) const { return service_.getSalesTarget(userId); }
    QCoro::Task<void> saveSalesTarget(int userId, QJsonArray ranges) const
    {
        return service_.saveSalesTarget(userId, std::move(ranges));
    }
    QCoro::Task<SalesTargetAchievement> getSalesTargetAchievement(int userId) const
    {
        return service_.getSalesTargetAchievement(userId);
    }
    QCoro::Task<OnlinePage<ToDo>> listTodos(int page = 1, ToDoFilter filter = ToDoFilter::initial()) const
    {
        return service_.listTodos(page, std::move(filter));
    }
    QCoro::Task<ToDo> showTodo(int todoId) const { return service_.showTodo(todoId); }
    QCoro::Task<void> deleteTodoComment(int todoId, int commentId) const
    {
        return service_.deleteTodoComment(todoId, commentId);
    }
    QCoro::Task<OnlinePage<Shift>> listShifts(int page = 1) const { return service_.listShifts(page); }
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
    QCoro::Task<void> changeLeaveStatus(int leaveId, QString status) const
    {
        return service_.changeLeaveStatus(leaveId, std::move(status));
    }
    QCoro::Task<OnlinePage<Attendance>> listAttendance(int page = 1) const { return service_.listAttendance(page); }

private:
    const EssentialsService& service_;
};
