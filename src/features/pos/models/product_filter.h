#pragma once

#include "features/products/models/product.h"

#include <QList>
#include <QString>

#include <optional>

// What the selling screen's product list shows. A search term of none and
// the empty term both mean no search, but are different filters.
struct ProductFilter {
    int locationId = 0;
    std::optional<QString> searchTerm;
    bool onlyInStock = false;
    std::optional<int> brandId;
    std::optional<int> categoryId;

    // Replaces the brand and/or the category; an outer none keeps the field,
    // an inner none clears it.
    ProductFilter copyWith(std::optional<std::optional<int>> brand, std::optional<std::optional<int>> category) const
    {
        ProductFilter f = *this;
        if (brand)
            f.brandId = *brand;
        if (category)
            f.categoryId = *category;
        return f;
    }
    bool operator==(const ProductFilter&) const = default;
};

// The pages of products loaded so far for the current filter.
struct PaginatedProductsState {
    QList<Product> products;
    int currentPage = 1;
    bool hasMore = true;
    std::optional<ProductFilter> currentFilter;
    bool isLoadingInitial = false;
    bool isLoadingMore = false;
    std::optional<QString> error;
    std::optional<QString> stackTrace;

    template <class F>
    PaginatedProductsState copyWith(F&& change) const
    {
        PaginatedProductsState copy = *this;
        change(copy);
        return copy;
    }
    bool operator==(const PaginatedProductsState&) const = default;
    QString toString() const;
};
