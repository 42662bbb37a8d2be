#pragma once

#include "core/providers/provider.h"

#include <chrono>
#include <memory>
#include "core/providers/task_scope.h"
#include "features/dashboard/models/dashboard_filters.h"
#include "features/dashboard/models/dashboard_data.h"

class DashboardRepository;

// The dashboard's data from the server, rebuilt with the shared HTTP client.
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
// A read still unanswered after `slowAfter` shows the offline copy of the
// same request meanwhile: a server that stops answering held the page on its
// ring until the request timed out. The answer replaces the copy when it
// comes; a copy for a read that has been replaced is never shown.
class DashboardDataNotifier : public FetchNotifier<DashboardAnswer>
{
public:
    static constexpr std::chrono::milliseconds kSlowAfter{2500};

    DashboardDataNotifier(const DashboardRepository& repository, DashboardFilters filters,
                          std::chrono::milliseconds slowAfter = kSlowAfter);
    const DashboardFilters& filters() const { return filters_; }

private:
    using Attempts = std::shared_ptr<quint64>;
    // The read, started in the base's constructor: all it uses is its own.
    static std::function<QCoro::Task<DashboardAnswer>()> readFor(DashboardDataNotifier* self, const DashboardRepository& repository,
                                                                 DashboardFilters filters, std::chrono::milliseconds slowAfter);
    QCoro::Task<void> showCopyIfStillLoading(const DashboardRepository& repository, DashboardFilters filters, Attempts attempts,
                                             quint64 attempt);

    DashboardFilters filters_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};
extern const Provider<DashboardDataNotifier> dashboardDataProvider;
