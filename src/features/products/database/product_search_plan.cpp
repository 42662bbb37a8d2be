#include "features/products/database/product_search_plan.h"

#include <algorithm>

namespace {

// What each step of a search costs, about, in microseconds:
//  - a product walked in the page's order: an entry of the order's index and
//    the product's doc (the row is read only when the doc holds the words);
//    neighbours in the order often lie side by side (products are mostly
//    stored in the order they were made), so that a page read serves many;
//  - an entry of the search index read, handed out or intersected with the
//    other pieces asked for together (the entries lie packed, thousands to a
//    page);
//  - a candidate handed out of the index, its doc looked up and checked
//    (and the row and the filters when the doc holds the words): candidates
//    lie anywhere in the catalogue, each about two walked products' work
//    with the pages in the cache, and a page read of its own when they are
//    not (right after a scan of the catalogue). A further piece is therefore
//    worth intersecting inside the index even when some thirty times as many
//    docs hold it as the candidates it turns away.
constexpr double kWalkedCost = 1.2;
constexpr double kEntryCost = 0.06;
constexpr double kCandidateCost = 2.0;

} // namespace

ProductSearchRoute chooseProductSearchRoute(std::vector<ProductSearchTerm> terms, qint64 products, qint64 wanted,
                                            double share)
{
    ProductSearchRoute route;
    if (terms.empty()) {
        route.walk = true;
        return route;
    }
    std::stable_sort(terms.begin(), terms.end(),
                     [](const ProductSearchTerm& a, const ProductSearchTerm& b) { return a.docs < b.docs; });
    const double all = double(std::max<qint64>(products, 1));
    for (const ProductSearchTerm& t : terms)
        share *= std::min(1.0, double(t.docs) / all);
    const double walkCost = double(wanted) / std::max(share, 1.0 / all) * kWalkedCost;
    route.terms.append(terms.front().term);
    double candidates = double(terms.front().docs);
    double indexCost = candidates * kEntryCost;
    for (std::size_t i = 1; i < terms.size(); ++i) {
        const double docs = double(terms[i].docs);
        const double kept = std::min(1.0, docs / all);
        if (docs * kEntryCost >= candidates * (1.0 - kept) * kCandidateCost)
            continue;
        route.terms.append(terms[i].term);
        candidates *= kept;
        indexCost += docs * kEntryCost;
    }
    indexCost += candidates * kCandidateCost;
    route.walk = walkCost < indexCost;
    return route;
}
