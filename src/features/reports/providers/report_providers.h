#pragma once

// The reports' repository and filters. The filters live as long as
// the container: a report reopened shows the choices made before.

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "core/utils/app_exception.h"
#include "core/utils/signal_wait.h"
#include "features/reports/models/report_models.h"

#include <QCoroTask>

class ReportRepository;

extern const Provider<ReportRepository> reportRepositoryProvider;

// The reports' own list of business locations (GET "/desktopapi/api/business-locations"),
// read once per client; an empty list when it could not be had.
extern const Provider<FetchNotifier<QList<BusinessLocation>>> reportBusinessLocationsProvider;

// The value of an asynchronous provider once it has one; throws its error.
template <class T>
QCoro::Task<T> settledValue(AsyncNotifier<T>& notifier);

// Dates and location of the stock adjustment report.
class ReportFilterNotifier : public Notifier<ReportFilterState>
{
public:
    explicit ReportFilterNotifier(ProviderContainer& container);
    void setSelectedLocation(std::optional<BusinessLocation> location);
    void setDateRange(QDateTime start, QDateTime end);

private:
    QCoro::Task<void> loadInitialLocations();
    ProviderContainer& container_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};
extern const Provider<ReportFilterNotifier> reportFilterProvider;

// The expense report's dates, location and category, and their choices.
class ExpenseReportFilterNotifier : public Notifier<ExpenseReportFilterState>
{
public:
    explicit ExpenseReportFilterNotifier(ProviderContainer& container);
    const ExpenseReportFilterState& setSelectedLocation(std::optional<BusinessLocation> location);
    const ExpenseReportFilterState& setSelectedExpenseCategory(std::optional<reports::ExpenseCategory> category);
    const ExpenseReportFilterState& setDateRange(QDateTime start, QDateTime end);
    const ExpenseReportFilterState& clearFilters();

private:
    QCoro::Task<void> loadFilterOptions();
    ProviderContainer& container_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};
extern const Provider<ExpenseReportFilterNotifier> expenseReportFilterProvider;

// The expense report's filter choices, read when a screen first watches them.
extern const Provider<FetchNotifier<ExpenseReportFiltersData>> expenseReportFiltersDataProvider;

// The trending products report's filters.
class TrendingProductsFilterNotifier : public Notifier<TrendingProductsFilterState>
{
public:
    explicit TrendingProductsFilterNotifier(ProviderContainer& container);
    const TrendingProductsFilterState& setDateRange(QDateTime start, QDateTime end);
    const TrendingProductsFilterState& setSelectedLocation(std::optional<BusinessLocation> location);
    const TrendingProductsFilterState& setSelectedCategory(std::optional<Category> category);
    const TrendingProductsFilterState& setSelectedBrand(std::optional<Brand> brand);
    const TrendingProductsFilterState& setSelectedUnit(std::optional<Unit> unit);
    const TrendingProductsFilterState& setLimit(int limit);
    const TrendingProductsFilterState& clearFilters();

private:
    QCoro::Task<void> loadFilterOptions();
    ProviderContainer& container_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};
extern const Provider<TrendingProductsFilterNotifier> trendingProductsFilterProvider;

// The choices of the trending filters: the discount form's locations,
// categories and brands; no units.
struct TrendingProductsFilterOptions {
    QList<BusinessLocation> locations;
    QList<Category> categories;
    QList<Brand> brands;
    QList<Unit> units;
    bool operator==(const TrendingProductsFilterOptions&) const = default;
};
extern const Provider<FetchNotifier<TrendingProductsFilterOptions>> trendingProductsFilterOptionsProvider;

// The profit and loss report's range and location: the current month at first.
extern const Provider<ValueNotifier<ProfitLossFilter>> profitLossFilterProvider;

template <class T>
QCoro::Task<T> settledValue(AsyncNotifier<T>& notifier)
{
    QPointer<NotifierBase> alive(&notifier);
    while (alive && notifier.state().isLoading())
        co_await signal_wait::next(static_cast<NotifierBase*>(&notifier), &NotifierBase::changed);
    if (!alive)
        throw AppException(QStringLiteral("The value was dropped before it was read."));
    if (notifier.state().hasError())
        throw AppException(notifier.state().error());
    co_return notifier.state().value();
}
