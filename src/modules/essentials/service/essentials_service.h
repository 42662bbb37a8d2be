#pragma once

#include "core/online_resource/online_service.h"
#include "modules/essentials/leave_types/leave_type.h"

// The human-resources module's client: every operation runs the frame of
// OnlineService, and its failures read as handleException words them with
// the operation's name.
class EssentialsService : public OnlineService
{
public:
    explicit EssentialsService(ApiClient& dio);

    QCoro::Task<OnlineRows<LeaveType>> listLeaveTypes() const;
    QCoro::Task<LeaveType> storeLeaveType(QJsonObject body) const;
    QCoro::Task<LeaveType> updateLeaveType(int id, QJsonObject body) const;
};
