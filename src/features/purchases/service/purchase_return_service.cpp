#include "features/purchases/service/purchase_return_service.h"

#include "core/http/log_masking.h"
#include "core/logging/logger.h"

#include <QJsonDocument>

namespace {

bool hasData(const ApiResponse& r)
{
    return r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isObject();
}

QString bodyText(const ApiResponse& r) { return log_masking::maskedText(r.body); }

} // namespace

QCoro::Task<PurchaseReturn> PurchaseReturnService::getOriginalPurchaseForReturn(qint64 purchaseId)
{
    logger().info(QStringLiteral("[PRService] Fetching original purchase for return: ID %1").arg(purchaseId));
    std::optional<QString> failure;
    try {
        const QString path = QStringLiteral("/purchase-returns/add/%1").arg(purchaseId);
        const ApiResponse r = co_await dio().get(path);
        logger().info(QStringLiteral("[PRService] Status: %1, Body: %2").arg(r.statusCode).arg(bodyText(r)));
        if (r.statusCode != 200 || !hasData(r))
            throw handleError(r, QStringLiteral("Original purchase not found or invalid response."));
        co_return PurchaseReturn::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw AppException(QStringLiteral("Original purchase with ID %1 not found.").arg(purchaseId));
        throw handleDioError(e, QStringLiteral("Failed to load original purchase details for return"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error fetching original purchase for return."));
    }
}

QCoro::Task<PurchaseReturn> PurchaseReturnService::createPurchaseReturn(QJsonObject request)
{
    logger().info(QStringLiteral("[PRService] Creating new purchase return with data: ")
                  + QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    try {
        ApiBody body = ApiBody::json(request);
        const ApiResponse r = co_await dio().post(QStringLiteral("/purchase-returns"), std::move(body));
        logger().info(QStringLiteral("[PRService] Status: %1, Body: %2").arg(r.statusCode).arg(bodyText(r)));
        if ((r.statusCode != 200 && r.statusCode != 201) || !hasData(r))
            throw handleError(r, QStringLiteral("Invalid create purchase return response."));
        co_return PurchaseReturn::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to create purchase return"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error creating purchase return."));
    }
}
