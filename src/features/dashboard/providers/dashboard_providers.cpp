/*
 * Ties the dashboard's filters to its data. Publishing filters makes the data provider, which
 * watches them, build a fresh data notifier. That notifier starts a read and arms a timer beside
 * it; when the timer fires with the read still out, the repository is asked for the offline copy.
 * A counter shared by the reads and their timers keeps a late copy from landing on a newer read.
 */
#include "features/dashboard/providers/dashboard_providers.h"

#include "features/dashboard/repositories/dashboard_repository.h"

#include <QPointer>
#include <QTimer>

const Provider<DashboardRepository> dashboardRepositoryProvider{
    QStringLiteral("dashboardRepository"), [](Ref& ref) { return createService<DashboardRepository>(ref); }};

// The base is initialised before clock_, so the parameter is still whole when it is called here
// and is moved from only afterwards.
DashboardFiltersNotifier::DashboardFiltersNotifier(Clock clock)
    : Notifier<DashboardFilters>(DashboardFilters::today(clock ? clock() : QDateTime::currentDateTime())),
      clock_(std::move(clock))
{
}

QDateTime DashboardFiltersNotifier::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

void DashboardFiltersNotifier::resetFilters() { publish(DashboardFilters::today(now())); }

void DashboardFiltersNotifier::publish(DashboardFilters next)
{
    // Equal filters still emit changed(), so that choosing the same date again reads the dashboard
    // again.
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

DashboardDataNotifier::DashboardDataNotifier(const DashboardRepository& repository, DashboardFilters filters,
                                             std::chrono::milliseconds slowAfter)
    : FetchNotifier<DashboardAnswer>(readFor(this, repository, filters, slowAfter)), filters_(std::move(filters))
{
}

std::function<QCoro::Task<DashboardAnswer>()> DashboardDataNotifier::readFor(DashboardDataNotifier* self,
                                                                             const DashboardRepository& repository,
                                                                             DashboardFilters filters,
                                                                             std::chrono::milliseconds slowAfter)
{
    auto attempts = std::make_shared<quint64>(0);
    // The first run comes while the base is under construction, before filters_ and calls_ exist.
    // So the filters are captured by value, and calls_ is touched only in the timer's callback,
    // which waits for the event loop. With self as its context the timer dies with the notifier.
    return [self, &repository, filters, slowAfter, attempts]() -> QCoro::Task<DashboardAnswer> {
        const quint64 attempt = ++*attempts;
        QTimer::singleShot(slowAfter, self, [self, &repository, filters, attempts, attempt] {
            self->calls_.start(self->showCopyIfStillLoading(repository, filters, attempts, attempt));
        });
        return repository.getDashboardData(filters.locationId, serverDate(filters.totalsStartDate),
                                           serverDate(filters.totalsEndDate));
    };
}

QCoro::Task<void> DashboardDataNotifier::showCopyIfStillLoading(const DashboardRepository& repository, DashboardFilters filters,
                                                                Attempts attempts, quint64 attempt)
{
    if (attempt != *attempts || !state().isLoading())
        co_return;
    // The notifier can be destroyed during the await, so self is tested before state() or
    // setData() is reached. The counter outlives it through the coroutine's own shared pointer.
    QPointer<DashboardDataNotifier> self(this);
    std::optional<DashboardAnswer> copy = co_await repository.getDashboardCopy(
        filters.locationId, serverDate(filters.totalsStartDate), serverDate(filters.totalsEndDate));
    // Shown only while that same read is still on its way.
    if (self && copy && attempt == *attempts && state().isLoading())
        setData(std::move(*copy));
}

const Provider<DashboardDataNotifier> dashboardDataProvider{
    QStringLiteral("dashboardData"),
    [](Ref& ref) {
        const DashboardFilters filters = ref.watch(dashboardFiltersProvider).state();
        return std::make_unique<DashboardDataNotifier>(ref.watch(dashboardRepositoryProvider), filters);
    },
    ProviderOptions{.autoDispose = true}};
