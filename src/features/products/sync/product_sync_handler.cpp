/*
 * Replays a queued product change as a server request and then writes the result locally; the
 * function at the end plugs the same repository and DAO into the wider sync. `handle` picks the
 * branch by operation type: create and update take their body from the queued JSON, update and
 * delete first resolve a server id through `serverIdOf`. Where a request is sent, it is awaited
 * before the local write, so a request that throws leaves the local rows alone. True means the
 * operation is done, false that it has to come round again.
 */
#include "features/products/sync/product_sync_handler.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/logging/logger.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "core/sync/sync_errors.h"
#include "features/business_locations/models/business_location.h"
#include "features/products/providers/product_list_provider.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// `missing` is the error text for an operation queued without a payload. Text that is not JSON
// throws too, and so does valid JSON whose top level is not an object, such as `[1,2]`. Callers
// therefore get an object, though it may be an empty one.
QJsonObject payloadOf(const QueuedOperation& op, const QString& missing)
{
    if (!op.payload)
        throw LocalSyncFault(missing);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw LocalSyncFault(QStringLiteral("The queued product data is not a JSON object: ") + error.errorString());
    return doc.object();
}

// Reads a server id kept as text: " 12 " gives 12, while a missing text, "abc", "0", "-3" and a
// number too large for 64 bits give none. Callers need to test only whether there is an id.
std::optional<qint64> parsedId(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 id = text->trimmed().toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

ProductSyncHandler::ProductSyncHandler(Ref& ref)
    : ProductSyncHandler(ref.read(productServiceProvider), ref.read(productRepositoryProvider))
{
}

// Only references are kept, so the service and the repository must outlive the handler and any
// `handle` task that is still suspended.
ProductSyncHandler::ProductSyncHandler(ProductService& service, ProductRepository& repository)
    : service_(service), repository_(repository)
{
}

// The server id of the operation's product: the one queued with it, else the
// one the product row received when its create was replayed (an edit made
// before the first sync was queued without one).
QCoro::Task<std::optional<qint64>> ProductSyncHandler::serverIdOf(const QueuedOperation& op)
{
    if (auto id = parsedId(op.serverEntityId))
        co_return id;
    const auto row = co_await repository_.productDao().getProductByLocalId(op.localEntityId);
    // A product row that is gone and a row that has no server id yet both come out as none; the
    // callers treat them alike.
    co_return row ? row->serverId : std::nullopt;
}

// `op` is a reference used again after the awaits, so the caller has to keep the operation alive
// until the task has finished.
QCoro::Task<bool> ProductSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Product Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createProduct")) {
        const QJsonObject data = payloadOf(op, QStringLiteral("Payload missing for createProduct"));
        logger().info(QStringLiteral("Syncing 'createProduct' for localId %1").arg(op.localEntityId));
        // A create whose earlier replay reached the server but failed
        // locally is not posted again.
        const auto existing = co_await repository_.productDao().getProductByLocalId(op.localEntityId);
        if (existing && existing->serverId && existing->isSynced) {
            logger().info(QStringLiteral("Product %1 already has server ID %2; create not sent again.")
                              .arg(op.localEntityId)
                              .arg(*existing->serverId));
            co_return true;
        }
        // From here on the answer is used rather than the queued data, since only the answer
        // carries the ids the server gave out.
        const Product created = co_await service_.createProduct(data);
        logger().info(QStringLiteral("API 'createProduct' success. Server ID: %1").arg(created.id));
        // The groups are flattened into one list in which an entry repeats its group's id and
        // name. A group "Size" with id 7 and variations 31 and 32 gives two entries, both with 7
        // and "Size". A group id of 0 or less is passed on as none.
        QList<ProductDao::CreatedVariation> serverVariations;
        for (const ProductVariation& g : created.productVariations)
            for (const VariationDetail& v : g.variations)
                serverVariations.append({qint64(v.id), v.subSku,
                                         g.id > 0 ? std::optional<qint64>(g.id) : std::optional<qint64>(), g.name});
        // Pairs the local id with the server id. The locations step below is given only the server
        // id, so it has to come after this one.
        co_await repository_.productDao().applyCreatedProduct(op.localEntityId, created.id, serverVariations,
                                                              std::optional<QString>(created.sku));
        logger().info(QStringLiteral("Updated local product %1 with server ID %2 and synced its variations.")
                          .arg(op.localEntityId)
                          .arg(created.id));
        co_await repository_.updateProductLocationsAfterSync(created.id, created.productLocations);
        logger().info(QStringLiteral("Updated local product locations for server ID %1.").arg(created.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateProduct")) {
        const QJsonObject data = payloadOf(op, QStringLiteral("Payload missing for updateProduct"));
        const std::optional<qint64> serverId = co_await serverIdOf(op);
        // No id is not an error here: the product's create may still be waiting, and the update
        // can go out once that has given the row its id.
        if (!serverId) {
            logger().warning(QStringLiteral("[Sync] Skipping 'updateProduct' for localId %1, serverId not available yet. "
                                            "Retrying later.")
                                 .arg(op.localEntityId));
            co_return false;
        }
        logger().info(QStringLiteral("Syncing 'updateProduct' for server ID: %1").arg(*serverId));
        const Product updated = co_await service_.updateProduct(*serverId, data);
        const QList<Product> stored{updated};
        co_await repository_.cacheApiProducts(stored, true);
        // Marked last, so that a failure while storing the answer does not reach the mark.
        co_await repository_.productDao().markProductSynced(op.localEntityId);
        logger().info(QStringLiteral("Successfully synced and updated local product for server ID: %1.").arg(*serverId));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteProduct")) {
        const std::optional<qint64> serverId = co_await serverIdOf(op);
        // Unlike an update, a delete does not wait for an id. With nothing to address on the
        // server, removing the local row completes the operation.
        if (!serverId) {
            logger().warning(QStringLiteral("[Sync] Deleting local-only product (localId: %1) as it had no serverId.")
                                 .arg(op.localEntityId));
            co_await repository_.productDao().deleteProductByLocalId(op.localEntityId);
            co_return true;
        }
        logger().info(QStringLiteral("Syncing 'deleteProduct' for server ID: %1").arg(*serverId));
        // The server goes first: if this throws, the local row and its server id are still there
        // for another try.
        co_await service_.deleteProduct(*serverId);
        co_await repository_.productDao().deleteSyncedDeletedProduct(op.localEntityId);
        logger().info(QStringLiteral("Permanently deleted local product record for server ID: %1").arg(*serverId));
        co_return true;
    }
    // Returning false would ask for a later retry, and no retry can help a type that has no branch
    // here.
    throw LocalSyncFault(QStringLiteral("Unsupported Product operation: ") + op.operationType);
}

// Nothing is synced or created here. The lambdas capture nothing and read their providers from the
// `Ref` handed to them when they run.
void registerProductSyncSteps(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("Product"), [](Ref& ref) { return std::make_unique<ProductSyncHandler>(ref); });

    // A run of changes only sells from the stored catalogue, so it needs one.
    registry.addQuickModeCondition([](Ref& ref) -> QCoro::Task<bool> {
        co_return co_await ref.read(productDaoProvider).countProducts(false) > 0;
    });

    // The catalogue, after the customers.
    InitialSyncStep step;
    step.phase = InitialSyncPhase::Downloads;
    step.key = QStringLiteral("sync_step_fetching_products");
    step.pct = 0.90;
    step.rights = {QStringLiteral("product.view")};
    step.catalogue = true;
    step.incremental = [](Ref& ref, InitialSyncRun& run) -> QCoro::Task<bool> {
        co_return co_await ref.read(productRepositoryProvider).syncProductChanges(std::nullopt, &run.skippedRecords);
    };
    step.full = [](Ref& ref, InitialSyncRun& run) -> QCoro::Task<void> {
        // When the run holds no locations, none is passed on instead of an empty list, so the
        // product sync can tell "not given" from "given, but empty".
        std::optional<QList<BusinessLocation>> locations;
        if (!run.locations.isEmpty()) {
            QList<BusinessLocation> list;
            for (const QJsonValue& v : run.locations)
                list.append(BusinessLocation::fromJson(v.toObject()));
            locations = list;
        }
        const QStringList skipped = co_await ref.read(productRepositoryProvider).forceFullProductSync(locations);
        // Appended, not assigned, because other steps may already have put their skipped records
        // in the run's list. The incremental path hands over a pointer to that same list instead.
        run.skippedRecords += skipped;
    };
    registry.addInitialSyncStep(std::move(step));

    // First in the full refresh.
    FullRefreshPart refresh;
    refresh.name = QStringLiteral("Product");
    refresh.order = 1;
    refresh.essential = QStringLiteral("products");
    refresh.catalogue = true;
    refresh.incremental = [](Ref& ref, FullRefreshRun& run) -> QCoro::Task<bool> {
        co_return co_await ref.read(productRepositoryProvider).syncProductChanges(std::nullopt, &run.skippedRecords);
    };
    // The full download keeps the rows whose changes are unsent by itself
    // (it reads the queue inside its own transaction).
    refresh.full = [](Ref& ref, FullRefreshRun& run) -> QCoro::Task<void> {
        const QStringList left = co_await ref.read(productRepositoryProvider).forceFullProductSync();
        run.skippedRecords += left;
    };
    registry.addFullRefreshPart(std::move(refresh));
    // The two functions work as a pair: the first lists local ids, not server ids, and the second
    // removes one of them with the same DAO call that ends a replayed delete.
    registry.addPermanentDeletion({QStringLiteral("Product"), [](Ref& ref) -> QCoro::Task<QList<qint64>> {
                                       co_return co_await ref.read(productDaoProvider).syncedDeletedLocalIds();
                                   },
                                   [](Ref& ref, qint64 localId) -> QCoro::Task<int> {
                                       co_return co_await ref.read(productDaoProvider).deleteSyncedDeletedProduct(localId);
                                   }});
}
