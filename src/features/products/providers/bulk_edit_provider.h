#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/products/models/product.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// The bulk edit of the selected products: the products as stored here, and
// per product the fields changed from what it holds ("category_id",
// "brand_id", "tax": an id; "product_locations": a list of ids).
struct BulkEditState {
    bool isLoading = true;
    bool isSaving = false;
    QList<Product> products;
    QMap<int, QJsonObject> changes;
    std::optional<QString> error;

    bool operator==(const BulkEditState&) const = default;
};

// Where the bulk edit reads and sends, asked at each call.
struct BulkEditBackend {
    std::function<QCoro::Task<QList<Product>>(QList<qint64>)> load;
    std::function<QCoro::Task<void>(QJsonObject)> save;
};

// Over the product repository of `container`, read at each call.
BulkEditBackend bulkEditBackend(ProviderContainer& container);

class BulkEditNotifier : public Notifier<BulkEditState>
{
public:
    BulkEditNotifier(BulkEditBackend backend, QList<qint64> productIds);

    QCoro::Task<void> loadProducts();
    // Records one choice. A choice equal to what the product holds, or no
    // choice ("Please Select"), is no change: nothing of it is sent.
    void updateProductField(int productId, const QString& key, const QJsonValue& value);
    // The value a row shows for `key`: the change, else the product's own.
    static QJsonValue currentValue(const Product& product, const QJsonObject& changes, const QString& key);
    // Sends the changes in one bulk update. False, without a call, when there
    // is nothing to send. A failure is kept in `error` (the products and the
    // changes stay) and thrown again.
    QCoro::Task<bool> saveChanges();
    // The request body's "products" map: product id as text to its changes.
    QJsonObject payload() const;

    const QList<qint64>& productIds() const { return ids_; }

private:
    BulkEditBackend backend_;
    QList<qint64> ids_;
};
