#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "core/providers/task_scope.h"
#include "features/sell/models/sell_details_model.h"
#include "features/sell/repositories/sell_repository.h"
#include "features/sells_workflow/models/sales_permissions.h"
#include "features/sells_workflow/models/sell_filter.h"

#include <QCoroTask>

#include <functional>

class ProviderContainer;

// Pages through the final sales for the sells screen, 25 at a time, each page
// appended to the list shown. The page source is the sales repository's
// getSells (tests give their own).
class PaginatedSellsNotifier : public Notifier<PaginatedSellsState>
{
    Q_OBJECT
public:
    static constexpr int kPageSize = SellRepository::kPageSize;
    using Source = std::function<QCoro::Task<SellsPage>(SellsPageQuery)>;

    explicit PaginatedSellsNotifier(Source source);

    // Page 1 for `filter`, replacing the list. Ignored while a load of the
    // same filter runs; a different filter starts over at once.
    QCoro::Task<void> fetchInitial(SellFilter filter);
    // The next page, when no load runs and more pages exist.
    QCoro::Task<void> fetchMore();

private:
    QCoro::Task<void> fetchPage(int page, SellFilter filter, bool isInitial);

    Source source_;
    // Numbers first-page loads: the answer of a load that a newer first-page
    // load replaced is dropped, so an older filter's rows never show under a newer one.
    quint64 generation_ = 0;
};

// Pages through the drafts or the quotations, without filters or sync statuses.
class PaginatedDraftsNotifier : public Notifier<PaginatedDraftsState>
{
    Q_OBJECT
public:
    static constexpr int kPageSize = SellRepository::kPageSize;
    using Source = std::function<QCoro::Task<SellsPage>(int page)>;

    PaginatedDraftsNotifier(DraftListType type, Source source);

    DraftListType type() const { return type_; }
    QCoro::Task<void> fetchInitial(DraftFilter filter);
    QCoro::Task<void> fetchMore();

private:
    QCoro::Task<void> fetchPage(int page, DraftFilter filter, bool isInitial);

    DraftListType type_;
    Source source_;
    quint64 generation_ = 0;
};

// One sale in full by id (the server id, or the negated local id of a sale
// not yet synced); fails with "Sell details not found for ID: " when neither
// the server nor the local tables have it.
class SellDetailsNotifier : public AsyncNotifier<SellDetailsModel>
{
    Q_OBJECT
public:
    using Source = std::function<QCoro::Task<std::optional<SellDetailsModel>>(qint64)>;
    SellDetailsNotifier(qint64 saleId, Source source);

    qint64 saleId() const { return saleId_; }
    QCoro::Task<void> reload();
    // The loaded sale once there (its failure as an exception).
    QCoro::Task<SellDetailsModel> future();

private:
    qint64 saleId_;
    Source source_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};

// Screen-level providers: each drops its list (or filter) when no screen watches it.
extern const Provider<PaginatedSellsNotifier> paginatedSellsProvider;
extern const Provider<ValueNotifier<SellFilter>> sellsFilterProvider;
extern const ProviderFamily<PaginatedDraftsNotifier, DraftListType> paginatedDraftsProvider;
extern const Provider<ValueNotifier<DraftFilter>> draftsFilterProvider;
extern const ProviderFamily<SellDetailsNotifier, qint64> sellDetailsProvider;

// A sale that reached the server joins the container's offline copy of the
// sales lists; after a return reached the server, the sells list and the
// returned sale's details load again. Called by each container's set-up.
void registerSellsScreensListeners(ProviderContainer& container);
