#pragma once

#include "core/http/base_service.h"
#include "features/dashboard/models/dashboard_data.h"

#include <QCoroTask>

// The dashboard's data, from the server alone (nothing is stored here but
// the offline read cache's copy). GET "/dashboard": the totals of a range of dates for one location or all,
// the charts and the lists. Every failure is an AppException whose message
// the dashboard shows: "Failed to load dashboard data: " and the server's
// message for a refused call, the parse failure for an unreadable answer.
class DashboardRepository : public BaseService
{
public:
    using BaseService::BaseService;

    // `startDate` and `endDate` as "yyyy-MM-dd"; no location: all of them.
    QCoro::Task<DashboardAnswer> getDashboardData(std::optional<int> locationId, QString startDate,
                                                  QString endDate) const;

    // The offline copy of the same request, without asking the server;
    // nothing when there is none or it cannot be read.
    QCoro::Task<std::optional<DashboardAnswer>> getDashboardCopy(std::optional<int> locationId, QString startDate,
                                                                 QString endDate) const;

    // The query sent: empty values dropped, payment dues always 7 days ahead.
    static ApiQuery query(std::optional<int> locationId, const QString& startDate, const QString& endDate);
};
