/*
 * Loads the sells, drafts and quotations lists page by page and single sales on demand, and
 * publishes each step as notifier state. A list starts with fetchInitial and grows with fetchMore;
 * both end in fetchPage, which marks the state as loading, awaits the source, drops answers that a
 * newer initial fetch has overtaken, and then stores rows or an error. The providers supply
 * sources that read the current repository on each call. The listeners registered at the end react
 * to sales and returns that reached the server.
 */
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "generated/failure_text.h"

#include "core/http/log_masking.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/utils/app_exception.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell_return/providers/sell_return_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"
#include "core/utils/signal_wait.h"

#include <QJsonValue>
#include <QPointer>
#include <QSet>

#include <cmath>

namespace {

QString flag(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// The rows of a later page that the list does not show yet: a server that
// does not page sends the rows on show again, which are left out. `repeated`
// is set when the page brought rows but none new (the list then ends there).
QList<SalesListItem> unseenSalesItems(const QList<SalesListItem>& shown, const QList<SalesListItem>& page, bool& repeated)
{
    // Starts with the ids on show: with 1, 2, 3 shown, a page of 3, 4, 4 yields one row, 4, and a
    // page of 1, 2, 3 yields none and sets `repeated`.
    QSet<qint64> ids;
    ids.reserve(shown.size());
    for (const SalesListItem& item : shown)
        ids.insert(item.id);
    QList<SalesListItem> fresh;
    for (const SalesListItem& item : page)
        if (!ids.contains(item.id)) {
            // Also catches an id that occurs twice within the page itself.
            ids.insert(item.id);
            fresh.append(item);
        }
    // An empty page is not a repeat; whether more follows is then decided by the page numbers
    // alone.
    repeated = !page.isEmpty() && fresh.isEmpty();
    return fresh;
}

// A paging fact of the answer's "meta": none when absent; anything but a
// whole number fails the page.
std::optional<int> metaInt(const QJsonObject& meta, const char* key)
{
    const QJsonValue v = meta.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // 3.0 gives 3, while 2.5 and the text "3" reach the throw below. The bound of 2e9 lies under
    // the largest 32-bit int, so the cast cannot overflow.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && std::trunc(d) == d && std::abs(d) < 2e9)
            return int(d);
    }
    throw AppException(QStringLiteral("The page's \"%1\" is not a whole number.").arg(QLatin1String(key)));
}

} // namespace

// ---------------------------------------------------------------------------
PaginatedSellsNotifier::PaginatedSellsNotifier(Source source) : source_(std::move(source)) {}

QCoro::Task<void> PaginatedSellsNotifier::fetchInitial(SellFilter filter)
{
    co_await fetchPage(1, std::move(filter), true);
}

QCoro::Task<void> PaginatedSellsNotifier::fetchMore()
{
    // Repeated calls while a page is on its way do nothing. After a failure hasMore is false, so
    // only a new fetchInitial gets the list going again.
    if (state().isLoading || !state().hasMore)
        co_return;
    logger().info(QStringLiteral("[Notifier Sells] Fetching More Sells. CurrentPage: %1, HasMore: %2")
                      .arg(state().currentPage)
                      .arg(flag(state().hasMore)));
    // Later pages reuse the filter of the first one, so that all rows of a list answer the same
    // question.
    const SellFilter filter = state().currentFilter;
    co_await fetchPage(state().currentPage + 1, filter, false);
}

QCoro::Task<void> PaginatedSellsNotifier::fetchPage(int page, SellFilter filter, bool isInitial)
{
    // A later page never starts during another fetch. An initial fetch may, but only with a
    // different filter; asking again for the filter being loaded is ignored.
    if (state().isLoading && (!isInitial || filter == state().currentFilter))
        co_return;
    // An initial fetch takes a new number and so outdates whatever is still running; a later page
    // belongs to the list it extends and keeps the current number.
    const quint64 generation = isInitial ? ++generation_ : generation_;
    PaginatedSellsState loading = state();
    // The rows go at once, so none from the old filter stay on show while the new one loads. The
    // sync statuses and the local-store flag wait for the answer.
    if (isInitial) {
        loading.sells.clear();
        loading.currentPage = 1;
        loading.lastPage = 1;
        loading.totalItems = 0;
        loading.hasMore = true;
    }
    loading.currentFilter = filter;
    loading.isLoading = true;
    loading.error.reset();
    loading.stackTrace.reset();
    // Must happen before the wait below: the loading mark is what turns away further calls in the
    // meantime.
    setState(loading);
    logger().info(QStringLiteral("[Notifier Sells] Fetching Page: %1, Filter: %2, UnsyncedOnly: %3")
                      .arg(page)
                      .arg(log_masking::searchForLog(filter.searchTerm), flag(filter.showOnlyUnsynced)));

    // The notifier can be destroyed during the wait while this coroutine runs on, so `self` has to
    // be tested before a member is touched again.
    QPointer<PaginatedSellsNotifier> self(this);
    // showOnlyUnsynced is not passed on; it appears in the log line only.
    SellsPageQuery query;
    query.page = page;
    query.contactId = filter.contactId;
    query.endDate = filter.endDate;
    query.locationId = filter.locationId;
    query.searchTerm = filter.searchTerm;
    query.startDate = filter.startDate;
    query.paymentStatus = filter.paymentStatus;
    std::optional<SellsPage> answer;
    QString failure;
    try {
        // The copy lives in the coroutine's frame. A lambda coroutine reads its captures through
        // the lambda object, so calling source_ directly would leave them dangling if the notifier
        // went away during the wait.
        const Source source = source_;
        answer = co_await source(query);
    } catch (const std::exception& e) {
        // Only noted here and thrown again below, so that a failure of an overtaken fetch cannot
        // put its error on the newer list.
        failure = messageOf(e);
    }
    // If filter A is still loading when filter B starts, A holds number 1 and generation_ is 2, so
    // A's late answer is dropped. The newer fetch clears the loading mark itself.
    if (!self || generation != generation_)
        co_return;
    try {
        // Brings a failed source into the same handler as a malformed "meta", so both end in one
        // kind of error state.
        if (!answer)
            throw AppException(failure);
        const QList<SalesListItem>& items = answer->data;
        const int count = int(items.size());
        const std::optional<int> metaTotal = metaInt(answer->meta, "total");
        // Without a total from the server the rows are counted: the first page sets the number and
        // each later page adds its own.
        const int total = metaTotal ? *metaTotal : (isInitial ? count : state().totalItems + count);
        const std::optional<int> metaLast = metaInt(answer->meta, "last_page");
        // Rounds up without a "last_page": with a page size of 20, a total of 45 gives (45 + 19) /
        // 20 = 3, and a total of 40 gives 2. An empty list still has one page.
        const int last = metaLast ? *metaLast : (total < 1 ? 1 : (total + kPageSize - 1) / kPageSize);
        const int current = metaInt(answer->meta, "current_page").value_or(page);

        // Taken from the current state, not from `loading`, so that changes made to the state
        // during the wait are kept.
        PaginatedSellsState next = state();
        bool repeated = false;
        if (isInitial) {
            next.syncStatuses.clear();
            next.sells = items;
            next.fromLocalStore = answer->fromLocalStore;
        } else {
            // Once one page came from the local store the flag stays set for the whole list, until
            // an initial fetch replaces it.
            next.fromLocalStore = next.fromLocalStore || answer->fromLocalStore;
            const QList<SalesListItem> fresh = unseenSalesItems(next.sells, items, repeated);
            next.sells.append(fresh);
        }
        // Goes over all rows of the answer, repeated ones too, and overwrites their earlier
        // status. A negative id marks a sale made here and gets idle.
        for (const SalesListItem& item : items)
            next.syncStatuses.insert(item.id, item.id < 0 ? SyncStatus::idle : SyncStatus::success);
        next.currentPage = current;
        next.lastPage = last;
        next.totalItems = total;
        // A server that ignores the page number answers page 1 when asked for page 3. Without the
        // last two conditions fetchMore would go on asking for the same rows.
        next.hasMore = current < last && current >= page && !repeated;
        if (repeated || current < page)
            logger().warning(QStringLiteral("[Notifier Sells] The server answered page %1 when asked for page %2 with rows on "
                                            "show already; the list ends there.")
                                 .arg(current)
                                 .arg(page));
        next.isLoading = false;
        setState(next);
        logger().info(QStringLiteral("[Notifier Sells] Fetch Success - Page: %1/%2, Total: %3, Added: %4, HasMore: %5")
                          .arg(current)
                          .arg(last)
                          .arg(total)
                          .arg(count)
                          .arg(flag(next.hasMore)));
    } catch (const std::exception& e) {
        const QString message = messageOf(e);
        logger().info(QStringLiteral("[Notifier Sells] Error fetching page %1: %2\n").arg(page).arg(message));
        // Rows loaded by earlier pages stay on show beside the error. hasMore goes false so that
        // fetchMore does not repeat the failing request.
        PaginatedSellsState failed = state();
        failed.hasMore = false;
        failed.isLoading = false;
        failed.error = message;
        failed.stackTrace = QStringLiteral("PaginatedSellsNotifier.fetchPage(page %1)").arg(page);
        setState(failed);
    }
}

// ---------------------------------------------------------------------------
PaginatedDraftsNotifier::PaginatedDraftsNotifier(DraftListType type, Source source)
    : type_(type), source_(std::move(source))
{
}

QCoro::Task<void> PaginatedDraftsNotifier::fetchInitial(DraftFilter filter)
{
    co_await fetchPage(1, std::move(filter), true);
}

QCoro::Task<void> PaginatedDraftsNotifier::fetchMore()
{
    if (state().isLoading || !state().hasMore)
        co_return;
    // Kept in the state only: the source takes just a page number, so this filter does not change
    // which drafts arrive.
    const DraftFilter filter = state().currentFilter;
    co_await fetchPage(state().currentPage + 1, filter, false);
}

QCoro::Task<void> PaginatedDraftsNotifier::fetchPage(int page, DraftFilter filter, bool isInitial)
{
    // Unlike the sells list, an initial fetch goes ahead even with an unchanged filter and
    // overtakes the one in progress.
    if (state().isLoading && !isInitial)
        co_return;
    const quint64 generation = isInitial ? ++generation_ : generation_;
    PaginatedDraftsState loading = state();
    if (isInitial) {
        loading.items.clear();
        loading.currentPage = 1;
    }
    loading.currentFilter = filter;
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);

    // The same protection as in the sells list: a guarded pointer, a copy of the source, and a
    // generation test before the state is written.
    QPointer<PaginatedDraftsNotifier> self(this);
    std::optional<SellsPage> answer;
    QString failure;
    try {
        const Source source = source_;
        answer = co_await source(page);
    } catch (const std::exception& e) {
        failure = messageOf(e);
    }
    if (!self || generation != generation_)
        co_return;
    try {
        if (!answer)
            throw AppException(failure);
        // The defaults are simpler than for sells: without a "last_page" the list ends after its
        // first page, and without a "total" it reports 0 items.
        const int total = metaInt(answer->meta, "total").value_or(0);
        const int last = metaInt(answer->meta, "last_page").value_or(1);
        const int current = metaInt(answer->meta, "current_page").value_or(page);
        PaginatedDraftsState next = state();
        bool repeated = false;
        if (isInitial)
            next.items = answer->data;
        else
            next.items.append(unseenSalesItems(next.items, answer->data, repeated));
        next.currentPage = current;
        next.lastPage = last;
        next.totalItems = total;
        // Goes on only if pages remain, the server did not answer with an earlier page, and the
        // answer brought something new or was empty.
        next.hasMore = current < last && current >= page && !repeated;
        next.isLoading = false;
        setState(next);
    } catch (const std::exception& e) {
        PaginatedDraftsState failed = state();
        failed.hasMore = false;
        failed.isLoading = false;
        failed.error = messageOf(e);
        setState(failed);
    }
}

// ---------------------------------------------------------------------------
SellDetailsNotifier::SellDetailsNotifier(qint64 saleId, Source source) : saleId_(saleId), source_(std::move(source))
{
    // Creating the notifier starts the first load. The id and source are initialised before this
    // body runs, so reload() can copy them at once.
    calls_.start(reload());
}

QCoro::Task<void> SellDetailsNotifier::reload()
{
    // Copied so that the fetch below depends on nothing in the notifier while it waits.
    const qint64 id = saleId_;
    const Source source = source_;
    // Named before awaiting: GCC destroys a capturing lambda written inside co_await twice.
    const std::function<QCoro::Task<SellDetailsModel>()> fetch = [id, source]() -> QCoro::Task<SellDetailsModel> {
        logger().info(QStringLiteral("[Provider] Requesting details for Sell ID: %1 via Repository").arg(id));
        try {
            const std::optional<SellDetailsModel> found = co_await source(id);
            // The source reports an unknown sale as an empty result; it becomes an error here, so
            // that the state ends with either a sale or a failure.
            if (!found)
                throw l10n::failure([&](const S& s) { return s.sells_failure_detailsNotFound(QString::number(id)); });
            logger().info(QStringLiteral("[Provider] Successfully fetched/retrieved details for Sell ID: %1. Invoice No: %2")
                              .arg(id)
                              .arg(found->invoiceNo));
            co_return *found;
        } catch (const std::exception& e) {
            logger().info(QStringLiteral("[Provider] Error fetching/retrieving details for Sell ID: %1 - %2\n")
                              .arg(id)
                              .arg(messageOf(e)));
            // Logged and passed on, so that load() sees the failure too.
            throw;
        }
    };
    co_await load(fetch);
}

QCoro::Task<SellDetailsModel> SellDetailsNotifier::future()
{
    QPointer<SellDetailsNotifier> self(this);
    // Loops because a change signal does not mean the load is done: the state may have changed and
    // still be loading. The pointer is tested first on each turn, before the state is read.
    while (self && state().isLoading())
        co_await signal_wait::next(static_cast<NotifierBase*>(this), &NotifierBase::changed);
    if (!self)
        throw l10n::failure([this](const S& s) { return s.sells_failure_detailsNotFound(QString::number(saleId_)); });
    // A failed load reaches the caller as an exception carrying the state's message, so value() is
    // read only on success.
    if (state().hasError())
        throw AppException(state().error());
    co_return state().value();
}

// ---------------------------------------------------------------------------
const Provider<PaginatedSellsNotifier> paginatedSellsProvider{
    QStringLiteral("paginatedSells"),
    [](Ref& ref) {
        // The repository is rebuilt on every change of connectivity; each page
        // takes the current one, so a change does not throw the list away.
        ProviderContainer* container = &ref.container();
        // The lambda keeps a pointer to the container, which therefore has to outlive the notifier
        // and any page still being fetched.
        return std::make_unique<PaginatedSellsNotifier>([container](SellsPageQuery query) -> QCoro::Task<SellsPage> {
            SellRepository& repository = container->read(sellRepositoryProvider);
            co_return co_await repository.getSells(std::move(query));
        });
    },
    ProviderOptions{.autoDispose = true}};

// paginatedSellsProvider does not watch this value; a fetch uses the filter handed to
// fetchInitial.
const Provider<ValueNotifier<SellFilter>> sellsFilterProvider{
    QStringLiteral("sellsFilter"), [](Ref&) { return std::make_unique<ValueNotifier<SellFilter>>(); },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<PaginatedDraftsNotifier, DraftListType> paginatedDraftsProvider{
    QStringLiteral("paginatedDrafts"),
    [](Ref& ref, const DraftListType& type) {
        ProviderContainer* container = &ref.container();
        // Drafts and quotations each get their own notifier, with separate rows and paging. `type`
        // is captured by value because the parameter is a reference that ends with this call.
        return std::make_unique<PaginatedDraftsNotifier>(type, [container, type](int page) -> QCoro::Task<SellsPage> {
            SellRepository& repository = container->read(sellRepositoryProvider);
            if (type == DraftListType::drafts)
                co_return co_await repository.getDrafts(page);
            co_return co_await repository.getQuotations(page);
        });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<ValueNotifier<DraftFilter>> draftsFilterProvider{
    QStringLiteral("draftsFilter"), [](Ref&) { return std::make_unique<ValueNotifier<DraftFilter>>(); },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<SellDetailsNotifier, qint64> sellDetailsProvider{
    QStringLiteral("sellDetails"),
    [](Ref& ref, const qint64& id) {
        // Watched so that a change of connectivity loads the sale again; each
        // load takes the repository of its time (an older one may be gone).
        ref.watch(sellRepositoryProvider);
        ProviderContainer* container = &ref.container();
        return std::make_unique<SellDetailsNotifier>(id, [container](qint64 saleId) -> QCoro::Task<std::optional<SellDetailsModel>> {
            SellRepository& repository = container->read(sellRepositoryProvider);
            // An empty result is passed on as it is; reload() turns it into the "not found"
            // failure.
            co_return co_await repository.getSellDetails(saleId);
        });
    },
    ProviderOptions{.autoDispose = true}};

void registerSellsScreensListeners(ProviderContainer& container)
{
    // The sale's id is ignored: the gateway is only told that some new sale has arrived.
    addSaleOnServerListener(container, [](ProviderContainer& c, qint64) {
        c.read(workflowGatewayProvider).takeInNewSale();
    });
    // A return may touch amounts on any loaded page, so the whole list is invalidated, but only
    // the one sale's details. Without a sale id the details are left alone.
    addSellReturnSyncedListener(container, [](ProviderContainer& container, std::optional<qint64> saleId) {
        container.invalidate(paginatedSellsProvider);
        if (saleId)
            container.invalidate(sellDetailsProvider(*saleId));
    });
}

#include "moc_paginated_sells_providers.cpp"
