#include "features/purchases/repositories/purchase_return_repository.h"

#include "core/logging/logger.h"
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

QCoro::Task<PurchaseReturn> PurchaseReturnRepository::createPurchaseReturn(QJsonObject request)
{
    logger().info(QStringLiteral("[PRRepo] Creating purchase return"));
    try {
        co_return co_await service_().createPurchaseReturn(std::move(request));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PRRepo] Error creating purchase return: ") + QString::fromUtf8(e.what()));
        throw;
    }
}
