#pragma once

#include "modules/essentials/service/essentials_service.h"

// Forwards each operation to the service of the same name, and does nothing else.
class EssentialsRepository
{
public:
    explicit EssentialsRepository(const EssentialsService& service) : service_(service) {}

    QCoro::Task<OnlineRows<LeaveType>> listLeaveTypes() const { return service_.listLeaveTypes(); }
    QCoro::Task<LeaveType> storeLeaveType(QJsonObject body) const { return service_.storeLeaveType(std::move(body)); }
    QCoro::Task<LeaveType> updateLeaveType(int id, QJsonObject body) const
    {
        return service_.updateLeaveType(id, std::move(body));
    }

private:
    const EssentialsService& service_;
};
