#pragma once

#include "features/dashboard/service/dashboard_service.h"

// Forwards to the service; holds nothing of its own.
class DashboardRepository
{
public:
    explicit DashboardRepository(const DashboardService& service) : service_(service) {}

    QCoro::Task<DashboardAnswer> getDashboardData(std::optional<int> locationId, QString startDate, QString endDate) const
    {
        return service_.getDashboardData(locationId, std::move(startDate), std::move(endDate));
    }

    QCoro::Task<std::optional<DashboardAnswer>> getDashboardCopy(std::optional<int> locationId, QString startDate,
                                                                 QString endDate) const
    {
        return service_.getDashboardCopy(locationId, std::move(startDate), std::move(endDate));
    }

private:
    const DashboardService& service_;
};
