/*
 * Wires the database access and the repository for stock transfers into the provider container.
 * The repository gets its service and DAO directly, and everything that changes while the program
 * runs (connection, sync start, signed-in user, catalogue names) as callbacks it calls when
 * needed. The callbacks go through a stored container pointer, so they must not run once that
 * container is gone.
 */
#include "features/stock_transfers/providers/stock_transfer_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_service.h"
#include "features/products/database/product_dao.h"
#include "features/products/database/variation_dao.h"
#include "features/products/providers/product_list_provider.h"
#include "features/stock_transfers/database/stock_transfer_dao.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "features/stock_transfers/service/stock_transfer_service.h"

const MemberProvider<StockTransferDao> stockTransferDaoProvider = databaseMemberProvider<StockTransferDao>(QStringLiteral("stockTransferDao"));

namespace {

// Names of the variations the stored catalogue knows, for the lines of a
// transfer made here (its lines keep only ids).
QCoro::Task<QHash<qint64, std::pair<QString, QString>>> catalogueNames(ProviderContainer* container, QList<qint64> variationIds)
{
    // The id list is a by-value parameter, so the coroutine owns it across each co_await.
    VariationDao& variations = container->read(variationDaoProvider);
    ProductDao& products = container->read(productDaoProvider);
    QHash<qint64, std::pair<QString, QString>> out;
    for (const qint64 id : variationIds) {
        // A repeated id that was found is not looked up again.
        if (out.contains(id))
            continue;
        const std::optional<VariationDbEntity> variation = co_await variations.getVariationByServerId(id);
        if (!variation)
            continue;
        // The variation is found by its server id, but its product by the local id the variation
        // row holds. If either is missing, the id stays out of the hash and the caller falls back
        // to a placeholder.
        const std::optional<ProductDbEntity> product = co_await products.getProductByLocalId(variation->productLocalId);
        if (product)
            out.insert(id, {product->name, variation->name});
    }
    co_return out;
}

} // namespace

const Provider<StockTransferRepository> stockTransferRepositoryProvider{
    QStringLiteral("stockTransferRepository"), [](Ref& ref) {
        // The callbacks capture the container, not the Ref, which is only a parameter of this
        // factory.
        ProviderContainer* container = &ref.container();
        return std::make_unique<StockTransferRepository>(
            ref.watch(stockTransferServiceProvider), ref.watch(stockTransferDaoProvider),
            [container] { return container->read(isConnectedProvider).value(); },
            [container] { container->read(syncServiceProvider).requestSync(); },
            [container]() -> qint64 {
                const auto* user = container->read(loggedInUserProvider).state().valueOrNull();
                // With nobody signed in, or the user still loading, the id is 0.
                return user && user->has_value() ? (*user)->id : 0;
            },
            [container](QList<qint64> variationIds) { return catalogueNames(container, std::move(variationIds)); });
    }};
