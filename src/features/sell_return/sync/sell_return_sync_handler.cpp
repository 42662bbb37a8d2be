/*
 * Replays sell returns that were queued locally and registers the step that caches recent ones at
 * the initial sync. The handler checks the queued row, searches the server for a return already
 * made from it, and posts the request if there is none. Either way it ends up with the server's
 * full model, which then replaces the local return. Once the server has the return, trouble with
 * storing it locally is logged and does not fail the operation.
 */
#include "features/sell_return/sync/sell_return_sync_handler.h"

#include "core/logging/logger.h"
#include "core/sync/sync_registry.h"
#include "core/sync/sync_errors.h"
#include "features/products/database/product_dao.h"
#include "features/products/providers/product_list_provider.h"
#include "features/sell/repositories/sell_rows.h"
#include "features/sell_return/database/sell_return_dao.h"
#include "features/sell_return/providers/sell_return_providers.h"
#include "features/sell_return/repositories/sell_return_repository.h"
#include "features/sell_return/service/sell_return_service.h"

#include <QJsonDocument>

namespace {

const QString kEntity = QStringLiteral("SellReturn");
const QString kCreate = QStringLiteral("createSellReturn");

// The server's return made from this request, if there is one: same sale,
// same transaction date to the second, and not already held here as another
// return (one made online in the same second).
QCoro::Task<std::optional<qint64>> findMadeReturn(SellReturnService& service, SellReturnDao& returns,
                                                  const QJsonObject& request, qint64 localId)
{
    // JSON numbers are read as doubles and cast back to an integer id; a missing id becomes 0.
    const qint64 saleId = qint64(request.value(QStringLiteral("transactionId")).toDouble());
    const QString date = request.value(QStringLiteral("transactionDate")).toString();
    // Without a date there is nothing to tell two returns of one sale apart, so no match is
    // claimed and the caller goes on to post.
    if (date.isEmpty())
        co_return std::nullopt;
    const PaginatedResponse<SellReturnListItem> page =
        co_await service.getPaginatedSellReturnDetails(SellReturnRepository::kCachePageSize);
    for (const SellReturnListItem& item : page.data) {
        // The server's time goes through requestDateText() first, so that both sides are compared
        // as text of the same form.
        if (item.returnParentId == saleId && item.transactionDate
            && SellReturnRepository::requestDateText(*item.transactionDate) == date) {
            // Suppose server return 501 matches and the operation belongs to local return 9. If
            // 501 is held by local return 7, it is passed over and the search goes on; if nobody
            // or 9 itself holds it, 501 is the answer.
            const std::optional<qint64> holder = co_await returns.localIdOfServerReturn(item.id);
            if (!holder || *holder == localId)
                co_return item.id;
        }
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<bool> SellReturnSyncHandler::handle(const QueuedOperation& operation)
{
    logger().debug(QStringLiteral("--- Syncing SellReturn Operation: ") + operation.operationType + QStringLiteral(" ---"));
    // This check and the two after it run before the service is used, so an unusable row fails
    // without any request being sent.
    if (operation.operationType != kCreate)
        throw LocalSyncFault(QStringLiteral("Unsupported SellReturn operation: ") + operation.operationType);
    if (!operation.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for createSellReturn"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(operation.payload->toUtf8(), &parseError);
    if (!doc.isObject())
        throw LocalSyncFault(QStringLiteral("The queued sell return cannot be read: ") + parseError.errorString());
    const QJsonObject request = doc.object();

    SellReturnService& service = ref_.read(sellReturnServiceProvider);
    SellReturnDao& returns = ref_.read(sellReturnDaoProvider);
    SellDetailsModel made;
    // If the search itself throws, the exception leaves handle() before the post. A return is
    // therefore not sent while it is unknown whether the server already has it.
    if (const std::optional<qint64> existing = co_await findMadeReturn(service, returns, request, operation.localEntityId)) {
        logger().info(QStringLiteral("[SellReturnSync] Return of local op %1 already on the server as %2; not sent again.")
                          .arg(operation.id)
                          .arg(*existing));
        // The full details are fetched because the sale lines are needed below to store the
        // server's copy.
        made = co_await service.getSellReturnDetails(*existing);
    } else {
        made = co_await service.createSellReturn(request);
    }
    logger().info(QStringLiteral("Synced createSellReturn: local op %1 -> server %2").arg(operation.id).arg(made.id));

    // The local return becomes the server's copy.
    try {
        // If no customer is found for the local return, storing is skipped and the operation still
        // ends as done.
        const std::optional<qint64> customer = co_await returns.customerOfReturn(operation.localEntityId);
        if (customer) {
            QList<qint64> productIds;
            // Lines with products 5, 5 and 8 give the list 5, 8, so a product on two lines is
            // looked up once.
            for (const SellLine& line : made.sellLines)
                if (!productIds.contains(line.productId))
                    productIds.append(line.productId);
            // Maps server product ids to local ones, for the line rows built below.
            QHash<qint64, qint64> products;
            for (const ProductDbEntity& p : co_await ref_.read(productDaoProvider).getProductsByServerIds(productIds))
                if (p.serverId)
                    products.insert(*p.serverId, p.localId);
            const SellsTableCompanion sale = sell_rows::saleCompanionOf(made, *customer, QDateTime::currentDateTime());
            co_await returns.adoptServerReturn(operation.localEntityId, sale, sell_rows::lineCompanionsOf(made, products));
        }
    } catch (const std::exception& e) {
        // The server has it; the next download brings its copy.
        logger().warning(QStringLiteral("[SellReturnSync] Could not store the server copy of return %1: ").arg(made.id)
                         + QString::fromUtf8(e.what()));
    }
    // Runs even when storing failed, since the server's state has changed in either case.
    invalidateAfterSellReturn(ref_.container(), made.returnParentId);
    co_return true;
}

void registerSellReturnSync(SyncRegistry& registry)
{
    // The handler keeps the Ref by reference, so the Ref has to outlive it.
    registry.addHandler(kEntity, [](Ref& ref) { return std::make_unique<SellReturnSyncHandler>(ref); });
    InitialSyncStep step;
    step.phase = InitialSyncPhase::SecondGroup;
    step.key = QStringLiteral("sync_step_caching_sell_returns");
    step.pct = 0.95;
    step.rights = {QStringLiteral("sell.view")};
    // The two calls run in order: if the caching throws, the lock is not read in this run.
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        SellReturnRepository& returns = ref.read(sellReturnRepositoryProvider);
        co_await returns.cacheRecentSellReturns();
        // The return password's lock, read while the server answers, is kept by
        // the offline read cache: a return started offline later checks the
        // password against it instead of asking for a connection.
        co_await returns.getSellReturnLock();
    };
    registry.addInitialSyncStep(step);
}
