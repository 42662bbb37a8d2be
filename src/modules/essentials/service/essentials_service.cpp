#include "modules/essentials/service/essentials_service.h"

#include "modules/essentials/models/essentials_json_keys.h"

namespace {
OnlineQuery pageQuery(int perPage, int page) { return {{QStringLiteral("per_page"), perPage}, {QStringLiteral("page"), page}}; }
} // namespace

EssentialsService::EssentialsService(ApiClient& dio) : OnlineService(dio, essentialsKeyTypes()) {}

QCoro::Task<OnlineRows<Message>> EssentialsService::listMessages() const
{
    return rows<Message>(QStringLiteral("listMessages"), QStringLiteral("/messages"));
}

QCoro::Task<Message> EssentialsService::storeMessage(QJsonObject body) const
{
    return writeRecord<Message>(QStringLiteral("storeMessage"), "POST", QStringLiteral("/messages"), std::move(body),
                                QStringLiteral("Failed to send message"));
}

QCoro::Task<SalesTargets> EssentialsService::getSalesTarget(int userId) const
{
    const QString operation = QStringLiteral("getSalesTarget");
    const QJsonObject answer = co_await map(operation, QStringLiteral("/sales-targets/%1").arg(userId),
                                            QStringLiteral("sales_targets"));
    co_return mapped(operation, [&] {
        return SalesTargets{userId, recordsOf<SalesTargetRange>(answer.value(QStringLiteral("salesTargets")).toArray())};
    });
}

QCoro::Task<void> EssentialsService::saveSalesTarget(int userId, QJsonArray ranges) const
{
    return write(QStringLiteral("saveSalesTarget"), "POST", QStringLiteral("/sales-targets/%1").arg(userId),
                 QJsonObject{{QStringLiteral("sales_targets"), ranges}}, QStringLiteral("Failed to save targets"));
}

QCoro::Task<OnlinePage<Shift>> EssentialsService::listShifts(int page) const
{
    return this->page<Shift>(QStringLiteral("listShifts"), QStringLiteral("/shifts"), pageQuery(500, page));
}

QCoro::Task<void> EssentialsService::destroyShift(int shiftId) const
{
    return write(QStringLiteral("destroyShift"), "DELETE", QStringLiteral("/shifts/%1").arg(shiftId), std::nullopt,
                 QStringLiteral("Failed to delete shift"));
}

QCoro::Task<OnlinePage<Holiday>> EssentialsService::listHolidays(std::optional<int> locationId,
                                                                std::optional<QDate> startDate,
                                                                std::optional<QDate> endDate, int page) const
{
    OnlineQuery query{{QStringLiteral("location_id"), locationId ? QJsonValue(*locationId) : QJsonValue()},
                      {QStringLiteral("start_date"), online_query::date(startDate)},
                      {QStringLiteral("end_date"), online_query::date(endDate)}};
    query += pageQuery(500, page);
    return this->page<Holiday>(QStringLiteral("listHolidays"), QStringLiteral("/holidays"), std::move(query));
}

QCoro::Task<void> EssentialsService::destroyHoliday(int holidayId) const
{
    return write(QStringLiteral("destroyHoliday"), "DELETE", QStringLiteral("/holidays/%1").arg(holidayId),
                 std::nullopt, QStringLiteral("Failed to delete holiday"));
}

QCoro::Task<OnlineRows<LeaveType>> EssentialsService::listLeaveTypes() const
{
    return rows<LeaveType>(QStringLiteral("listLeaveTypes"), QStringLiteral("/leave-types"));
}

QCoro::Task<LeaveType> EssentialsService::storeLeaveType(QJsonObject body) const
{
    return writeRecord<LeaveType>(QStringLiteral("storeLeaveType"), "POST", QStringLiteral("/leave-types"),
                                  std::move(body), QStringLiteral("Failed to create leave type"));
}

QCoro::Task<LeaveType> EssentialsService::updateLeaveType(int id, QJsonObject body) const
{
    return writeRecord<LeaveType>(QStringLiteral("updateLeaveType"), "PUT", QStringLiteral("/leave-types/%1").arg(id),
                                  std::move(body), QStringLiteral("Failed to update leave type"));
}

QCoro::Task<OnlinePage<Leave>> EssentialsService::listLeaves(int page) const
{
    return this->page<Leave>(QStringLiteral("listLeaves"), QStringLiteral("/leaves"), pageQuery(25, page));
}

QCoro::Task<void> EssentialsService::changeLeaveStatus(int leaveId, QString status) const
{
    return write(QStringLiteral("changeLeaveStatus"), "POST", QStringLiteral("/leaves/%1/change-status").arg(leaveId),
                 QJsonObject{{QStringLiteral("status"), status}}, QStringLiteral("Failed to change status"));
}

QCoro::Task<OnlinePage<Attendance>> EssentialsService::listAttendance(int page) const
{
    return this->page<Attendance>(QStringLiteral("listAttendance"), QStringLiteral("/attendance"), pageQuery(500, page));
}

QCoro::Task<Holiday> EssentialsService::storeHoliday(QJsonObject body) const
{
    return writeRecord<Holiday>(QStringLiteral("storeHoliday"), "POST", QStringLiteral("/holidays"), std::move(body),
                                QStringLiteral("Failed to create holiday"));
}

QCoro::Task<Holiday> EssentialsService::updateHoliday(int id, QJsonObject body) const
{
    return writeRecord<Holiday>(QStringLiteral("updateHoliday"), "PUT", QStringLiteral("/holidays/%1").arg(id),
                                std::move(body), QStringLiteral("Failed to update holiday"));
}

QCoro::Task<Leave> EssentialsService::applyLeave(QJsonObject body) const
{
    return writeRecord<Leave>(QStringLiteral("applyLeave"), "POST", QStringLiteral("/leaves"), std::move(body),
                              QStringLiteral("Failed to apply leave"));
}

QCoro::Task<Shift> EssentialsService::storeShift(QJsonObject body) const
{
    return writeRecord<Shift>(QStringLiteral("storeShift"), "POST", QStringLiteral("/shifts"), std::move(body),
                              QStringLiteral("Failed to create shift"));
}

QCoro::Task<Shift> EssentialsService::updateShift(int id, QJsonObject body) const
{
    return writeRecord<Shift>(QStringLiteral("updateShift"), "PUT", QStringLiteral("/shifts/%1").arg(id), std::move(body),
                              QStringLiteral("Failed to update shift"));
}
