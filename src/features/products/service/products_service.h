#pragma once

#include "core/http/base_service.h"
#include "features/products/models/product.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>

#include <optional>

// The product endpoints of the server. Failures are AppExceptions whose
// message a screen shows.
class ProductService : public BaseService
{
public:
    explicit ProductService(ApiClient& dio) : BaseService(dio) {}

    // One page of a location's catalogue ("/new_product").
    QCoro::Task<QList<Product>> getProducts(int locationId, int page, int perPage,
                                            std::optional<QString> searchTerm = std::nullopt);
    // Products changed since the time; nothing when no usable answer came.
    QCoro::Task<std::optional<QJsonArray>> getUpdatedProductsSince(QDateTime since, int locationId);

    QCoro::Task<Product> createProduct(QJsonObject productData);
    QCoro::Task<Product> updateProduct(qint64 serverId, QJsonObject productData);
    QCoro::Task<void> deleteProduct(qint64 serverId);

    QCoro::Task<void> activateProduct(qint64 productId);
    QCoro::Task<void> massDeactivateProducts(QList<qint64> productIds);
    QCoro::Task<void> toggleWooCommerceSync(bool disable, QList<qint64> productIds);
    QCoro::Task<void> bulkUpdateProducts(QJsonObject products);
    QCoro::Task<void> bulkUpdateProductLocations(QList<qint64> locationIds, QList<qint64> productIds,
                                                 QString updateType);
    QCoro::Task<QJsonObject> getProductStockHistory(qint64 productId, qint64 locationId);

    // The multipart fields of a create (and, after "_method", of an update).
    // Throws AppException when a variation group or entry is not a map.
    static ApiFormFields productFormFields(const QJsonObject& productData, bool forUpdate);
};

extern const Provider<ProductService> productServiceProvider;
