#pragma once

#include "core/providers/notifier.h"
#include "features/pos/models/product_filter.h"

#include <QCoroTask>

class ProductRepository;

// The selling screen's product list: page after page of 50 products of the
// current filter, from the local store only, and the shown stock lowered in
// place after a sale.
class PaginatedProductsNotifier : public Notifier<PaginatedProductsState>
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;

    explicit PaginatedProductsNotifier(ProductRepository& repository);
    ~PaginatedProductsNotifier() override;

    QCoro::Task<void> fetchInitial(ProductFilter filter);
    QCoro::Task<void> fetchMore();
    void updateProductQuantityInList(int productId, int variationId, int locationId, double quantitySold);

private:
    ProductRepository& repository_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Raised by every initial load; a load answers only while it is the latest.
    quint64 generation_ = 0;
};
