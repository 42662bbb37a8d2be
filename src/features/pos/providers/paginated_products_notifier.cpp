/*
 * Loads products page by page into one growing list and lowers shown quantities in place.
 * fetchInitial() starts a new list for a filter and raises a generation number; fetchMore()
 * appends the next page under the number it found. Both wait for the repository, so afterwards
 * they check that the notifier still exists and that no newer initial load has begun, and
 * otherwise drop their answer or error. State is replaced through copies, and
 * updateProductQuantityInList() may do so while a page is on its way.
 */
#include "features/pos/providers/paginated_products_notifier.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/products/repositories/product_repository.h"

#include <algorithm>

QString PaginatedProductsState::toString() const
{
    // The error and the trace go into one arg() call, which fills both places at once. A place
    // marker that happens to stand in the error text is therefore not replaced by the trace.
    return QStringLiteral("PaginatedProductsState(products: %1, currentPage: %2, hasMore: %3, currentFilter: %4, "
                          "isLoadingInitial: %5, isLoadingMore: %6, error: %7, stackTrace: %8)")
        .arg(products.size())
        .arg(currentPage)
        .arg(hasMore)
        .arg(currentFilter ? QStringLiteral("ProductFilter(loc: %1, term: %2)")
                                 .arg(currentFilter->locationId)
                                 .arg(currentFilter->searchTerm.value_or(QStringLiteral("null")))
                           : QStringLiteral("null"))
        .arg(isLoadingInitial)
        .arg(isLoadingMore)
        .arg(error.value_or(QStringLiteral("null")), stackTrace.value_or(QStringLiteral("null")));
}

PaginatedProductsNotifier::PaginatedProductsNotifier(ProductRepository& repository) : repository_(repository) {}

// Running loads hold their own pointer to this flag, so they can still read it after the notifier
// is gone.
PaginatedProductsNotifier::~PaginatedProductsNotifier() { *alive_ = false; }

QCoro::Task<void> PaginatedProductsNotifier::fetchInitial(ProductFilter filter)
{
    // Only a repeated request during a running load is ignored. Another filter, or the same one
    // after its load has ended, starts a fresh load.
    if (state().isLoadingInitial && state().currentFilter == filter) {
        logger().info(QStringLiteral("PaginatedProductsNotifier: An initial load for this filter is already running."));
        co_return;
    }
    logger().info(QStringLiteral("PaginatedProductsNotifier: Fetching initial for filter: Loc=%1, Term='%2'")
                      .arg(filter.locationId)
                      .arg(filter.searchTerm.value_or(QString())));
    // The old products stay in the state until the answer arrives. The loading-more flag is
    // cleared here because a running fetchMore() is about to be superseded and will return without
    // clearing it.
    setState(state().copyWith([&](PaginatedProductsState& s) {
        s.currentFilter = filter;
        s.isLoadingInitial = true;
        s.isLoadingMore = false;
        s.error.reset();
        s.stackTrace.reset();
    }));
    // Copied before the wait, since the member itself disappears with the notifier.
    const std::shared_ptr<bool> alive = alive_;
    // A newer initial load supersedes this one: its late answer is dropped.
    const quint64 generation = ++generation_;
    try {
        const ProductRepository::Page page = co_await repository_.getPaginatedProductsFromLocalDb(
            filter.locationId, filter.onlyInStock, 1, kPageSize, filter.searchTerm,
            filter.brandId ? std::optional<qint64>(*filter.brandId) : std::nullopt,
            filter.categoryId ? std::optional<qint64>(*filter.categoryId) : std::nullopt);
        // The flag must be tested first: once the notifier is destroyed, the member generation_
        // may not be read.
        if (!*alive || generation != generation_)
            co_return;
        // With a page size of 50, a full page out of 120 means there is more; 50 out of 50, or 20
        // out of 120, ends the list.
        setState(state().copyWith([&](PaginatedProductsState& s) {
            s.products = page.data;
            s.currentPage = 1;
            // A short page is the last one, whatever the count says: the
            // count may ignore a filter of the page (brand, category), and
            // trusting it alone would ask for empty pages without end.
            s.hasMore = page.data.size() == kPageSize && page.data.size() < page.total;
            s.isLoadingInitial = false;
        }));
        logger().info(QStringLiteral("PaginatedProductsNotifier: Initial fetch success. Count: %1, HasMore: %2")
                          .arg(page.data.size())
                          .arg(state().hasMore ? QStringLiteral("true") : QStringLiteral("false")));
    } catch (const std::exception& e) {
        // A superseded load must not put its error over the state of the newer one.
        if (!*alive || generation != generation_)
            co_return;
        const QString trace = stackTraceOf(e);
        logger().error(QStringLiteral("PaginatedProductsNotifier: Error fetching initial products: ")
                       + QString::fromUtf8(e.what()) + QLatin1Char('\n') + trace);
        // Clearing hasMore blocks fetchMore() after a failed first page, so only another
        // fetchInitial() gets things going again. Products shown before stay in the list.
        setState(state().copyWith([&](PaginatedProductsState& s) {
            s.hasMore = false;
            s.isLoadingInitial = false;
            s.error = QString::fromUtf8(e.what());
            s.stackTrace = trace;
        }));
    }
}

QCoro::Task<void> PaginatedProductsNotifier::fetchMore()
{
    const PaginatedProductsState& s0 = state();
    // Lets one page load run at a time and asks for nothing before the first fetchInitial() or
    // after the last page.
    if (s0.isLoadingInitial || s0.isLoadingMore || !s0.hasMore || !s0.currentFilter)
        co_return;
    // Filter and page are copied out before setState(), because s0 refers to the state which that
    // call replaces.
    const ProductFilter filter = *s0.currentFilter;
    // The new number is stored only on success: after page 2, a failed request for page 3 leaves
    // 2, and the next call asks for 3 again.
    const int page = s0.currentPage + 1;
    setState(state().copyWith([&](PaginatedProductsState& s) {
        s.isLoadingMore = true;
        s.error.reset();
        s.stackTrace.reset();
    }));
    logger().info(QStringLiteral("PaginatedProductsNotifier: Fetching MORE, page %1...").arg(page));
    const std::shared_ptr<bool> alive = alive_;
    // Read but not raised: a new initial load makes this answer stale, while loading more never
    // invalidates an initial load.
    const quint64 generation = generation_;
    try {
        const ProductRepository::Page result = co_await repository_.getPaginatedProductsFromLocalDb(
            filter.locationId, filter.onlyInStock, page, kPageSize, filter.searchTerm,
            filter.brandId ? std::optional<qint64>(*filter.brandId) : std::nullopt,
            filter.categoryId ? std::optional<qint64>(*filter.categoryId) : std::nullopt);
        if (!*alive || generation != generation_)
            co_return;
        // Builds on the state at the time of the answer, not on the one from before the wait, so
        // quantities lowered meanwhile are kept.
        setState(state().copyWith([&](PaginatedProductsState& s) {
            s.products += result.data;
            // The total is compared with the whole list: 100 of 120 after a full second page means
            // more, and a third page of 20 ends it.
            s.hasMore = result.data.size() == kPageSize && s.products.size() < result.total;
            s.currentPage = page;
            s.isLoadingMore = false;
        }));
        logger().info(QStringLiteral("PaginatedProductsNotifier: Successfully loaded %1 more products. Total: %2. "
                                     "HasMore is now: %3")
                          .arg(result.data.size())
                          .arg(state().products.size())
                          .arg(state().hasMore ? QStringLiteral("true") : QStringLiteral("false")));
    } catch (const std::exception& e) {
        if (!*alive || generation != generation_)
            co_return;
        const QString trace = stackTraceOf(e);
        logger().error(QStringLiteral("PaginatedProductsNotifier: Error loading more products: ")
                       + QString::fromUtf8(e.what()) + QLatin1Char('\n') + trace);
        // hasMore and currentPage stay as they were, so the next call tries the same page again.
        setState(state().copyWith([&](PaginatedProductsState& s) {
            s.isLoadingMore = false;
            s.error = QString::fromUtf8(e.what());
            s.stackTrace = trace;
        }));
    }
}

// Changes only the list in memory and does nothing lasting. The product, the variation and a row
// for the location must all be found; otherwise the state stays untouched and a warning is logged.
void PaginatedProductsNotifier::updateProductQuantityInList(int productId, int variationId, int locationId,
                                                            double quantitySold)
{
    // Written as a negation so that NaN is turned away together with zero and negative numbers.
    if (!(quantitySold > 0))
        return;
    logger().info(QStringLiteral("[Notifier] Updating UI quantity for ProductID: %1, VariationID: %2, Sold: %3, Loc: %4")
                      .arg(productId)
                      .arg(variationId)
                      .arg(quantitySold)
                      .arg(locationId));
    QList<Product> products = state().products;
    const auto it = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.id == productId; });
    if (it == products.end()) {
        logger().warning(QStringLiteral("[Notifier] Product ID %1 not found in the current list state.").arg(productId));
        return;
    }
    bool replaced = false;
    // The rows are changed in a copy, which enters the list only when at least one row matched.
    Product copy = *it;
    for (ProductVariation& group : copy.productVariations) {
        for (VariationDetail& v : group.variations) {
            if (v.id != variationId)
                continue;
            for (VariationLocationDetail& row : v.variationLocationDetails) {
                if (row.locationId != locationId)
                    continue;
                const double old = row.qtyAvailable;
                // Never goes below zero: 3 in stock and 5 sold shows 0.
                row.qtyAvailable = std::max(old - quantitySold, 0.0);
                logger().info(QStringLiteral("[Notifier] Updating VLD %1: Old Qty=%2, New Qty=%3")
                                  .arg(row.id)
                                  .arg(old)
                                  .arg(row.qtyAvailable));
                // The loops go on after a match, so every row of this variation at this location
                // is lowered.
                replaced = true;
            }
        }
    }
    if (!replaced) {
        logger().warning(QStringLiteral("[Notifier] Variation ID %1 not found within product ID %2 or VLD for location "
                                        "%3 not found.")
                             .arg(variationId)
                             .arg(productId)
                             .arg(locationId));
        return;
    }
    *it = copy;
    setState(state().copyWith([&](PaginatedProductsState& s) { s.products = products; }));
    logger().info(QStringLiteral("[Notifier] Product list state updated for product ID %1").arg(productId));
}

#include "moc_paginated_products_notifier.cpp"
