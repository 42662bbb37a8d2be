#include "features/purchases/repositories/purchase_return_repository.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/logging/logger.h"
#include "features/purchases/database/purchase_writes.h"
#include "features/purchases/service/purchase_return_service.h"

QCoro::Task<PurchaseReturn> PurchaseReturnRepository::getOriginalPurchaseForReturn(qint64 purchaseId)
{
    logger().info(QStringLiteral("[PRRepo] Fetching original purchase for return: %1").arg(purchaseId));
    try {
        co_return co_await service_().getOriginalPurchaseForReturn(purchaseId);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PRRepo] Error fetching original purchase for return: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

QCoro::Task<PurchaseReturn> PurchaseReturnRepository::createPurchaseReturn(QJsonObject request, std::optional<qint64> locationId,
                                                                          QList<PurchaseReturnLine> lines)
{
    logger().info(QStringLiteral("[PRRepo] Creating purchase return"));
    PurchaseReturn created;
    try {
        created = co_await service_().createPurchaseReturn(std::move(request));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PRRepo] Error creating purchase return: ") + QString::fromUtf8(e.what()));
        throw;
    }
    QList<DbPurchaseLine> returned;
    for (const PurchaseReturnLine& l : lines) {
        if (!(l.returnQuantity > 0.0))
            continue;
        DbPurchaseLine line;
        line.variationId = l.variationId;
        line.quantity = l.returnQuantity;
        line.subUnitId = l.subUnitId;
        returned.append(line);
    }
    if (db_ && locationId && !returned.isEmpty()) {
        // The return is booked: a local failure here is logged, not the caller's.
        try {
            const qint64 location = *locationId;
            co_await db_->transaction(
                [location](Connection& c, const QList<DbPurchaseLine>& out) { purchase_writes::moveStockIn(c, out, location, -1.0); },
                returned);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[PRRepo] The returned goods could not leave the local stock: ") + QString::fromUtf8(e.what()));
        }
    }
    co_return created;
}
