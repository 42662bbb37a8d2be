#include "modules/essentials/service/essentials_service.h"

#include "modules/essentials/models/essentials_json_keys.h"

EssentialsService::EssentialsService(ApiClient& dio) : OnlineService(dio, essentialsKeyTypes()) {}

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
