#pragma once

#include "core/providers/provider.h"
#include "features/dashboard/models/dashboard_filters.h"
#include "features/dashboard/models/dashboard_data.h"

class DashboardRepository;
class DashboardService;

// The dashboard's client, rebuilt with the shared HTTP client.
extern const Provider<DashboardService> dashboardServiceProvider;
// Rebuilt with the service.
extern const Provider<DashboardRepository> dashboardRepositoryProvider;

// The filters of the dashboard. Never disposed: the choices made are found
// again when the dashboard is opened again.
class DashboardFiltersNotifier : public Notifier<DashboardFilters>
{
public:
    using Clock = std::function<QDateTime()>;
    // The initial state is today's, computed once.
    explicit DashboardFiltersNotifier(Clock clock = {});

    // Each operation publishes, also when the filters stay as they were: the
    // dashboard is then read again.
    void setStartDate(const QDateTime& date) { publish(state().withStartDate(date)); }
    void setEndDate(const QDateTime& date) { publish(state().withEndDate(date)); }
    void setLocation(std::optional<int> locationId) { publish(state().withLocation(locationId)); }
    // Back to no location and today, as of this call.
    void resetFilters();

private:
    void publish(DashboardFilters next);
    QDateTime now() const;
    Clock clock_;
};
extern const Provider<DashboardFiltersNotifier> dashboardFiltersProvider;

// The dashboard for the current filters: built anew with each change of
// them (a load for older filters ends in the instance it started in, never
// in the one the screen now watches) and dropped when no screen watches it.
class DashboardDataNotifier : public FetchNotifier<DashboardAnswer>
{
public:
    DashboardDataNotifier(const DashboardRepository& repository, DashboardFilters filters);
    const DashboardFilters& filters() const { return filters_; }

private:
    DashboardFilters filters_;
};
extern const Provider<DashboardDataNotifier> dashboardDataProvider;
