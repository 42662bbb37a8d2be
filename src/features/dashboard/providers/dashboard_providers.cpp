#include "features/dashboard/providers/dashboard_providers.h"

#include "features/dashboard/repositories/dashboard_repository.h"

const Provider<DashboardService> dashboardServiceProvider{
    QStringLiteral("dashboardService"), [](Ref& ref) { return createService<DashboardService>(ref); }};

const Provider<DashboardRepository> dashboardRepositoryProvider{
    QStringLiteral("dashboardRepository"),
    [](Ref& ref) { return std::make_unique<DashboardRepository>(ref.watch(dashboardServiceProvider)); }};

DashboardFiltersNotifier::DashboardFiltersNotifier(Clock clock)
    : Notifier<DashboardFilters>(DashboardFilters::today(clock ? clock() : QDateTime::currentDateTime())),
      clock_(std::move(clock))
{
}

QDateTime DashboardFiltersNotifier::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

void DashboardFiltersNotifier::resetFilters() { publish(DashboardFilters::today(now())); }

void DashboardFiltersNotifier::publish(DashboardFilters next)
{
    if (next == state())
        Q_EMIT changed();
    else
        setState(std::move(next));
}

const Provider<DashboardFiltersNotifier> dashboardFiltersProvider{
    QStringLiteral("dashboardFilters"), [](Ref&) { return std::make_unique<DashboardFiltersNotifier>(); }};

namespace {
QString serverDate(const QDateTime& at)
{
    // Server dates are English digits whatever the user's language.
    return at.date().toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

DashboardDataNotifier::DashboardDataNotifier(const DashboardRepository& repository, DashboardFilters filters)
    : FetchNotifier<DashboardAnswer>([&repository, filters]() -> QCoro::Task<DashboardAnswer> {
          return repository.getDashboardData(filters.locationId, serverDate(filters.totalsStartDate),
                                             serverDate(filters.totalsEndDate));
      }),
      filters_(std::move(filters))
{
}

const Provider<DashboardDataNotifier> dashboardDataProvider{
    QStringLiteral("dashboardData"),
    [](Ref& ref) {
        const DashboardFilters filters = ref.watch(dashboardFiltersProvider).state();
        return std::make_unique<DashboardDataNotifier>(ref.watch(dashboardRepositoryProvider), filters);
    },
    ProviderOptions{.autoDispose = true}};
