/*
 * Builds the providers behind the report screens: the repository, a shared list of locations, and
 * filter notifiers that hold the user's choices next to the lists to choose from. Each filter
 * notifier starts a load in its constructor, so its initial state can be used at once and the
 * lists arrive later. A load copies state() only after its last await and puts the whole state
 * back through setState, so choices made meanwhile stand. A notifier can be destroyed while its
 * load waits, hence the QPointer tested after each await. The profit and loss filter is a plain
 * value without a load.
 */
#include "features/reports/providers/report_providers.h"

#include "core/logging/logger.h"
#include "features/discount_rules/providers/discount_providers.h"
#include "features/reports/repositories/report_repository.h"

const Provider<ReportRepository> reportRepositoryProvider{
    QStringLiteral("reportRepository"), [](Ref& ref) { return createService<ReportRepository>(ref); }};

// getBusinessLocations turns a failed request into an empty list, so such a failure appears here
// as a value without locations, not as an error state. The stock adjustment and expense filters
// both wait on this one notifier.
const Provider<FetchNotifier<QList<BusinessLocation>>> reportBusinessLocationsProvider{
    QStringLiteral("reportBusinessLocations"), [](Ref& ref) {
        const ReportRepository* repository = &ref.watch(reportRepositoryProvider);
        return std::make_unique<FetchNotifier<QList<BusinessLocation>>>(
            [repository]() -> QCoro::Task<QList<BusinessLocation>> { co_return co_await repository->getBusinessLocations(); });
    }};

// ---- dates and location -------------------------------------------------------

ReportFilterNotifier::ReportFilterNotifier(ProviderContainer& container)
    : Notifier<ReportFilterState>(ReportFilterState::initial()), container_(container)
{
    // A constructor cannot await, so the task goes to calls_, and the notifier is usable with its
    // initial state before the locations are there.
    calls_.start(loadInitialLocations());
}

QCoro::Task<void> ReportFilterNotifier::loadInitialLocations()
{
    // Becomes null when the notifier is destroyed. It has to be taken before the first await,
    // while `this` is certainly alive.
    QPointer<NotifierBase> self(this);
    try {
        // Waits while the shared notifier is loading. An error held there, or its destruction,
        // comes out as an AppException and ends in the catch below.
        const QList<BusinessLocation> locations = co_await settledValue(container_.read(reportBusinessLocationsProvider));
        if (!self)
            co_return;
        // Merged into the state of now: a choice made meanwhile survives.
        ReportFilterState next = state();
        next.availableLocations = locations;
        setState(std::move(next));
    } catch (const std::exception& error) {
        // Touches no member, because the notifier may be gone when the exception arrives. If it is
        // still there, its state simply stays as it was.
        logger().error(QStringLiteral("Error loading locations for report filters: ") + QString::fromUtf8(error.what()));
    }
}

void ReportFilterNotifier::setSelectedLocation(std::optional<BusinessLocation> location)
{
    ReportFilterState next = state();
    next.selectedLocation = std::move(location);
    setState(std::move(next));
}

void ReportFilterNotifier::setDateRange(QDateTime start, QDateTime end)
{
    // Both ends go into one setState, so no listener sees a new start paired with the old end. The
    // dates are stored as given, without a check of their order.
    ReportFilterState next = state();
    next.startDate = start;
    next.endDate = end;
    setState(std::move(next));
}

const Provider<ReportFilterNotifier> reportFilterProvider{
    QStringLiteral("reportFilter"), [](Ref& ref) { return std::make_unique<ReportFilterNotifier>(ref.container()); }};

// ---- expenses -------------------------------------------------------------------

const Provider<FetchNotifier<ExpenseReportFiltersData>> expenseReportFiltersDataProvider{
    QStringLiteral("expenseReportFiltersData"),
    [](Ref& ref) {
        // The loader keeps the container, not a repository pointer, and looks the repository up
        // again at each fetch. The Ref itself is not captured, as it is only a parameter of this
        // factory.
        ProviderContainer* c = &ref.container();
        ref.watch(reportRepositoryProvider);
        return std::make_unique<FetchNotifier<ExpenseReportFiltersData>>([c]() -> QCoro::Task<ExpenseReportFiltersData> {
            const ReportAnswer<ExpenseReportFiltersData> answer = co_await c->read(reportRepositoryProvider).getExpenseReportFilters();
            // Only the data go to the screen; the OnlineCopy that comes with the answer is left
            // behind.
            co_return answer.data;
        });
    },
    ProviderOptions{.autoDispose = true}};

ExpenseReportFilterNotifier::ExpenseReportFilterNotifier(ProviderContainer& container)
    : Notifier<ExpenseReportFilterState>(ExpenseReportFilterState::initial()), container_(container)
{
    calls_.start(loadFilterOptions());
}

QCoro::Task<void> ExpenseReportFilterNotifier::loadFilterOptions()
{
    // There are two awaits below, and the notifier can vanish during either, so this is tested
    // after both.
    QPointer<NotifierBase> self(this);
    try {
        // Read directly: the choices provider disposes itself when no screen watches it.
        const ReportAnswer<ExpenseReportFiltersData> filters = co_await container_.read(reportRepositoryProvider).getExpenseReportFilters();
        if (!self)
            co_return;
        // Reached only when the first request succeeded: if that one throws, neither list is
        // filled. A failed location request normally gives an empty list instead, and the
        // categories still go in.
        const QList<BusinessLocation> locations = co_await settledValue(container_.read(reportBusinessLocationsProvider));
        if (!self)
            co_return;
        // Copied after both awaits. A copy taken earlier would overwrite a date or category picked
        // while the requests ran.
        ExpenseReportFilterState next = state();
        next.availableLocations = locations;
        next.availableExpenseCategories = filters.data.expenseCategories;
        setState(std::move(next));
    } catch (const std::exception& error) {
        logger().error(QStringLiteral("Error loading expense report filter options: ") + QString::fromUtf8(error.what()));
    }
}

const ExpenseReportFilterState& ExpenseReportFilterNotifier::setSelectedLocation(std::optional<BusinessLocation> location)
{
    ExpenseReportFilterState next = state();
    next.selectedLocation = std::move(location);
    setState(std::move(next));
    // Refers to the state held by the notifier, after the change. A caller that needs it beyond
    // the notifier's life must copy it.
    return state();
}

const ExpenseReportFilterState& ExpenseReportFilterNotifier::setSelectedExpenseCategory(std::optional<reports::ExpenseCategory> category)
{
    ExpenseReportFilterState next = state();
    next.selectedExpenseCategory = std::move(category);
    setState(std::move(next));
    return state();
}

const ExpenseReportFilterState& ExpenseReportFilterNotifier::setDateRange(QDateTime start, QDateTime end)
{
    ExpenseReportFilterState next = state();
    next.startDate = start;
    next.endDate = end;
    setState(std::move(next));
    return state();
}

const ExpenseReportFilterState& ExpenseReportFilterNotifier::clearFilters()
{
    // Starting from initial() resets the dates, location and category together, and a filter field
    // added later is reset without a change here.
    ExpenseReportFilterState next = ExpenseReportFilterState::initial();
    // The lists of choices are loaded once, from the constructor, so they must be carried over;
    // nothing would fill them again after a reset.
    next.availableLocations = state().availableLocations;
    next.availableExpenseCategories = state().availableExpenseCategories;
    setState(std::move(next));
    return state();
}

const Provider<ExpenseReportFilterNotifier> expenseReportFilterProvider{
    QStringLiteral("expenseReportFilter"), [](Ref& ref) { return std::make_unique<ExpenseReportFilterNotifier>(ref.container()); }};

// ---- trending products ------------------------------------------------------------

const Provider<FetchNotifier<TrendingProductsFilterOptions>> trendingProductsFilterOptionsProvider{
    QStringLiteral("trendingProductsFilterOptions"),
    [](Ref& ref) {
        ProviderContainer* c = &ref.container();
        ref.watch(reportRepositoryProvider);
        return std::make_unique<FetchNotifier<TrendingProductsFilterOptions>>([c]() -> QCoro::Task<TrendingProductsFilterOptions> {
            DiscountFormDataNotifier& form = c->read(discountFormDataProvider);
            // A failed earlier read is tried again rather than shown for good,
            // awaited here so that it ends with this read.
            if (form.state().hasError()) {
                // `form` is a plain reference and the reload suspends, so its notifier could be
                // destroyed meanwhile. The test after the await keeps settledValue from being
                // called on a dead object.
                QPointer<NotifierBase> alive(&form);
                QCoro::Task<void> again = form.reload();
                co_await std::move(again);
                if (!alive)
                    throw AppException(QStringLiteral("The value was dropped before it was read."));
            }
            // If the reload failed as well, this throws the form's error and the fetch fails with
            // it.
            const DiscountFormData data = co_await settledValue(form);
            co_return TrendingProductsFilterOptions{data.locations, data.categories, data.brands, {}};
        });
    },
    ProviderOptions{.autoDispose = true}};

TrendingProductsFilterNotifier::TrendingProductsFilterNotifier(ProviderContainer& container)
    : Notifier<TrendingProductsFilterState>(TrendingProductsFilterState::initial()), container_(container)
{
    calls_.start(loadFilterOptions());
}

QCoro::Task<void> TrendingProductsFilterNotifier::loadFilterOptions()
{
    QPointer<NotifierBase> self(this);
    try {
        DiscountFormDataNotifier& form = container_.read(discountFormDataProvider);
        // No reload here: a form already in error makes settledValue throw, which is logged, and
        // the lists stay as they were.
        const DiscountFormData data = co_await settledValue(form);
        if (!self)
            co_return;
        TrendingProductsFilterState next = state();
        next.availableLocations = data.locations;
        next.availableCategories = data.categories;
        next.availableBrands = data.brands;
        next.availableUnits = {};
        setState(std::move(next));
    } catch (const std::exception& error) {
        logger().error(QStringLiteral("Error loading trending products filter options: ") + QString::fromUtf8(error.what()));
    }
}

// Expands to a whole function body: it declares `next` and ends in a return, so it is used once
// per setter with nothing after it. Body may hold several statements split by semicolons, but a
// comma outside parentheses would be taken as a second macro argument.
#define TRENDING_SETTER(Body)                                                                                          \
    TrendingProductsFilterState next = state();                                                                        \
    Body;                                                                                                              \
    setState(std::move(next));                                                                                         \
    return state();

const TrendingProductsFilterState& TrendingProductsFilterNotifier::setDateRange(QDateTime start, QDateTime end)
{
    // One macro argument with two statements; both dates therefore change in a single setState.
    TRENDING_SETTER(next.startDate = start; next.endDate = end)
}
const TrendingProductsFilterState& TrendingProductsFilterNotifier::setSelectedLocation(std::optional<BusinessLocation> v)
{
    TRENDING_SETTER(next.selectedLocation = std::move(v))
}
const TrendingProductsFilterState& TrendingProductsFilterNotifier::setSelectedCategory(std::optional<Category> v)
{
    TRENDING_SETTER(next.selectedCategory = std::move(v))
}
const TrendingProductsFilterState& TrendingProductsFilterNotifier::setSelectedBrand(std::optional<Brand> v)
{
    TRENDING_SETTER(next.selectedBrand = std::move(v))
}
const TrendingProductsFilterState& TrendingProductsFilterNotifier::setSelectedUnit(std::optional<Unit> v)
{
    TRENDING_SETTER(next.selectedUnit = std::move(v))
}
const TrendingProductsFilterState& TrendingProductsFilterNotifier::setLimit(int limit)
{
    // The stored limit can differ from the one passed in, so a caller should show the limit of the
    // returned state.
    TRENDING_SETTER(next.limit = TrendingProductsFilterState::clampedLimit(limit))
}
#undef TRENDING_SETTER

const TrendingProductsFilterState& TrendingProductsFilterNotifier::clearFilters()
{
    // The limit returns to its initial value along with the dates and selections. The four lists
    // are copied back because only the constructor's load fills them.
    TrendingProductsFilterState next = TrendingProductsFilterState::initial();
    next.availableLocations = state().availableLocations;
    next.availableCategories = state().availableCategories;
    next.availableBrands = state().availableBrands;
    next.availableUnits = state().availableUnits;
    setState(std::move(next));
    return state();
}

const Provider<TrendingProductsFilterNotifier> trendingProductsFilterProvider{
    QStringLiteral("trendingProductsFilter"),
    [](Ref& ref) { return std::make_unique<TrendingProductsFilterNotifier>(ref.container()); }};

// ---- profit and loss ----------------------------------------------------------------

const Provider<ValueNotifier<ProfitLossFilter>> profitLossFilterProvider{
    QStringLiteral("profitLossFilter"),
    [](Ref&) { return std::make_unique<ValueNotifier<ProfitLossFilter>>(ProfitLossFilter::currentMonth()); }};
