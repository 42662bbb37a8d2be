#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/products/models/product.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the product list shows: the search, brand, category and order chosen
// on the list screen (the filter panel's further choices travel in the
// notifier's extra filters).
struct ProductListViewFilter {
    int locationId = 1;
    std::optional<QString> searchTerm;
    bool applyLocationFilter = false;
    std::optional<int> brandId;
    std::optional<int> categoryId;
    std::optional<int> subCategoryId;
    std::optional<QString> orderBy = QStringLiteral("newest");       // "newest" or "product_name"
    std::optional<QString> orderDirection = QStringLiteral("desc"); // "asc" or "desc"

    bool operator==(const ProductListViewFilter&) const = default;
    // "ProductListFilter(locationId: 1, searchTerm: null, ...)", for logs.
    QString toString() const;
};

struct ProductListState {
    QList<Product> products;
    int currentPage = 1;
    bool hasMore = true;
    std::optional<ProductListViewFilter> currentFilter;
    bool isLoadingInitial = false;
    bool isLoadingMore = false;
    bool isForceSyncing = false;
    std::optional<QString> error;

    bool operator==(const ProductListState&) const = default;
    template <class F>
    ProductListState copyWith(F&& change) const
    {
        ProductListState copy = *this;
        std::forward<F>(change)(copy);
        return copy;
    }
};

// One page of the local product list: the filter, the extra filters, the
// page (from 1) and the page size.
using ProductListPageLoader =
    std::function<QCoro::Task<QList<Product>>(ProductListViewFilter, QJsonObject, int page, int pageSize)>;

// The product list, 20 a page from the local store. A page that comes back
// after a newer first page was asked for is dropped, so a slow earlier search
// never replaces or extends the list of a later one.
class ProductListNotifier : public Notifier<ProductListState>
{
public:
    static constexpr int kPageSize = 20;

    explicit ProductListNotifier(ProductListPageLoader loader);

    QCoro::Task<void> fetchInitial(ProductListViewFilter filter);
    QCoro::Task<void> fetchMore();
    QCoro::Task<void> invalidate();
    void setForceSyncing(bool syncing);

    const QJsonObject& extraFilters() const { return extraFilters_; }
    void setExtraFilters(QJsonObject filters) { extraFilters_ = std::move(filters); }

private:
    ProductListPageLoader loader_;
    QJsonObject extraFilters_;
    quint64 generation_ = 0;
};

// The loader over the catalogue's repository, asked for at each page, so
// that a change of connectivity keeps the list and its filters.
ProductListPageLoader productListLoader(ProviderContainer& container);

// The list and its filter; both dropped when the list screen goes.
extern const Provider<ProductListNotifier> productListProvider;
using ProductListFilterNotifier = ValueNotifier<ProductListViewFilter>;
extern const Provider<ProductListFilterNotifier> productListFilterProvider;
