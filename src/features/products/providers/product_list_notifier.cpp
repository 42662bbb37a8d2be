/*
 * Loads the product list page by page into one state. A first page clears the list and raises the
 * generation number; a further page is appended under the number it started with. After each wait
 * the result is dropped if the notifier is gone or the number has moved on, so a late answer never
 * mixes into a newer list. The loader given to the constructor is the only link to the repository.
 */
#include "features/products/providers/product_list_notifier.h"

#include "core/logging/logger.h"
#include "core/providers/running_work.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/products/providers/product_list_provider.h"

#include <QPointer>

namespace {

template <class T>
QString shownValue(const std::optional<T>& v)
{
    if (!v)
        return QStringLiteral("null");
    if constexpr (std::is_same_v<T, QString>)
        return *v;
    else
        return QString::number(*v);
}

} // namespace

QString ProductListViewFilter::toString() const
{
    // The texts are filled in by one call with several arguments, so a search term containing "%3"
    // is not taken for a placeholder.
    return QStringLiteral("ProductListFilter(locationId: %1, searchTerm: %2, applyLocationFilter: %3, brandId: %4, "
                          "categoryId: %5, subCategoryId: %6, orderBy: %7, orderDirection: %8)")
        .arg(locationId)
        .arg(shownValue(searchTerm), applyLocationFilter ? QStringLiteral("true") : QStringLiteral("false"), shownValue(brandId),
             shownValue(categoryId), shownValue(subCategoryId), shownValue(orderBy), shownValue(orderDirection));
}

ProductListNotifier::ProductListNotifier(ProductListPageLoader loader) : loader_(std::move(loader)) {}

QCoro::Task<void> ProductListNotifier::fetchInitial(ProductListViewFilter filter)
{
    // Only a repeat of the load already running is skipped. Another filter goes ahead and
    // overtakes it, and the same filter loads again once the first load has ended.
    if (state().isLoadingInitial && state().currentFilter == filter)
        co_return;
    const running_work::Scope running = running_work::enter(this);
    // Turns null if the notifier is destroyed while the coroutine is suspended.
    QPointer<ProductListNotifier> self(this);
    // Outdates every load still waiting, first and further pages alike.
    const quint64 generation = ++generation_;
    logger().info(QStringLiteral("[ProductListNotifier] Fetching initial with filter: ") + filter.toString());
    setState(state().copyWith([&](ProductListState& s) {
        s.products.clear();
        s.currentPage = 1;
        s.hasMore = true;
        s.currentFilter = filter;
        s.isLoadingInitial = true;
        s.isLoadingMore = false; // a further page of the old list no longer counts
        s.error.reset();
    }));
    std::optional<QList<Product>> page;
    QString failure;
    try {
        // The copy lives in the coroutine's frame. A lambda coroutine reads its captures from the
        // lambda object, which would be gone if the notifier, and loader_ with it, were destroyed
        // during the wait.
        const ProductListPageLoader loader = loader_;
        page = co_await loader(filter, extraFilters_, 1, kPageSize);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // self is tested first because generation_ is a member. If filter A started as 1 and B as 2,
    // A's answer finds 1 against 2 and is dropped.
    if (!self || generation != generation_)
        co_return;
    // Unset only after an exception; an empty page is a success.
    if (!page) {
        logger().error(QStringLiteral("[ProductListNotifier] Error fetching initial products: ") + failure);
        setState(state().copyWith([&](ProductListState& s) {
            s.isLoadingInitial = false;
            s.error = failure;
        }));
        co_return;
    }
    setState(state().copyWith([&](ProductListState& s) {
        s.products = *page;
        // A full page means more may follow. If the last page happens to be exactly full, one
        // further fetch returns nothing and ends the paging.
        s.hasMore = page->size() >= kPageSize;
        s.isLoadingInitial = false;
    }));
}

QCoro::Task<void> ProductListNotifier::fetchMore()
{
    if (state().isLoadingInitial || state().isLoadingMore || !state().hasMore || !state().currentFilter)
        co_return;
    const running_work::Scope running = running_work::enter(this);
    QPointer<ProductListNotifier> self(this);
    // Read but not raised: a further page belongs to the list already shown.
    const quint64 generation = generation_;
    const int next = state().currentPage + 1;
    const ProductListViewFilter filter = *state().currentFilter;
    // Set before the wait, so a second call made meanwhile stops at the check above.
    setState(state().copyWith([](ProductListState& s) {
        s.isLoadingMore = true;
        s.error.reset();
    }));
    logger().info(QStringLiteral("[ProductListNotifier] Fetching more, page: %1").arg(next));
    std::optional<QList<Product>> page;
    QString failure;
    try {
        const ProductListPageLoader loader = loader_;
        page = co_await loader(filter, extraFilters_, next, kPageSize);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // isLoadingMore needs no reset here, since the newer first page has already cleared it.
    if (!self || generation != generation_)
        co_return; // a newer first page was asked for meanwhile
    if (!page) {
        logger().error(QStringLiteral("[ProductListNotifier] Error fetching more products: ") + failure);
        // The loaded products and currentPage stay as they are, so the next call asks for the same
        // page again.
        setState(state().copyWith([&](ProductListState& s) {
            s.isLoadingMore = false;
            s.error = failure;
        }));
        co_return;
    }
    setState(state().copyWith([&](ProductListState& s) {
        s.products += *page;
        s.currentPage = next;
        s.hasMore = page->size() >= kPageSize;
        s.isLoadingMore = false;
    }));
}

QCoro::Task<void> ProductListNotifier::invalidate()
{
    // Before the first fetch there is no filter and nothing to reload. The filter is copied out
    // because fetchInitial replaces the state that holds it.
    if (const auto filter = state().currentFilter)
        co_await fetchInitial(*filter);
}

void ProductListNotifier::setForceSyncing(bool syncing)
{
    setState(state().copyWith([&](ProductListState& s) { s.isForceSyncing = syncing; }));
}

ProductListPageLoader productListLoader(ProviderContainer& container)
{
    // Only a pointer is captured, so the container must outlive every loader made here. The
    // repository is read anew for each page.
    ProviderContainer* c = &container;
    // The parameters are taken by value, so they stay valid while the coroutine is suspended.
    return [c](ProductListViewFilter f, QJsonObject extra, int page, int pageSize) -> QCoro::Task<QList<Product>> {
        ProductRepository& repository = c->read(productRepositoryProvider);
        const auto brand = f.brandId ? std::optional<qint64>(*f.brandId) : std::nullopt;
        const auto category = f.categoryId ? std::optional<qint64>(*f.categoryId) : std::nullopt;
        // Without an orderBy the order is "newest", and the last argument is true only for exactly
        // "asc"; a missing direction gives false.
        co_return co_await repository.getAllProductsForListView(
            brand, category, extra, page, pageSize, f.searchTerm, f.orderBy.value_or(QStringLiteral("newest")),
            f.orderDirection == QLatin1String("asc"));
    };
}

const Provider<ProductListNotifier> productListProvider{
    QStringLiteral("productList"),
    [](Ref& ref) { return std::make_unique<ProductListNotifier>(productListLoader(ref.container())); },
    ProviderOptions{.autoDispose = true}};

const Provider<ProductListFilterNotifier> productListFilterProvider{
    QStringLiteral("productListFilter"),
    [](Ref& ref) {
        ProductListViewFilter filter;
        const auto& locations = ref.watch(businessLocationsProvider);
        // While the locations are not loaded, or when there are none, locationId keeps its
        // default.
        if (const auto* list = locations.state().valueOrNull(); list && !list->isEmpty())
            filter.locationId = list->first().id;
        return std::make_unique<ProductListFilterNotifier>(filter);
    },
    ProviderOptions{.autoDispose = true}};
