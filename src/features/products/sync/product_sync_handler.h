#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

class ProductRepository;
class ProductService;
class ProductDao;

// Replays the queued "Product" operations against the server and brings the
// local rows into line with the answers.
class ProductSyncHandler : public ISyncHandler
{
public:
    explicit ProductSyncHandler(Ref& ref);
    ProductSyncHandler(ProductService& service, ProductRepository& repository);
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    QCoro::Task<std::optional<qint64>> serverIdOf(const QueuedOperation& operation);
    ProductService& service_;
    ProductRepository& repository_;
};

class SyncRegistry;
// The "Product" handler, the products' initial-sync and full-refresh parts and
// the permanent deletion of confirmed deletions. Called once at start-up.
void registerProductSyncSteps(SyncRegistry& registry);
