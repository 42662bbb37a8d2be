/*
 * Loads the selected products, gathers per product the fields that differ from what it holds, and
 * sends them in one request. updateProductField compares each choice with the product's own value
 * and keeps or drops it in the state's map; currentValue lays such changes over a product for
 * display, and payload turns the map into the request. Loading has to finish first, because a
 * choice for a product that is not in the state is ignored.
 */
#include "features/products/providers/bulk_edit_provider.h"

#include "core/logging/logger.h"
#include "core/providers/running_work.h"
#include "core/utils/app_exception.h"
#include "features/products/providers/product_list_provider.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>

namespace {

QJsonValue idOrNull(const std::optional<int>& id) { return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null); }

QJsonArray locationIdsOf(const Product& p)
{
    QJsonArray ids;
    for (const BusinessLocation& l : p.productLocations)
        ids.append(l.id);
    return ids;
}

// Sorted so that two location lists compare by content and not by order: [5, 3] and [3, 5] are the
// same choice.
QList<int> sortedIds(const QJsonArray& ids)
{
    QList<int> out;
    for (const QJsonValue& v : ids)
        out.append(v.toInt());
    std::sort(out.begin(), out.end());
    return out;
}

QJsonValue ownValue(const Product& p, const QString& key)
{
    if (key == QLatin1String("category_id"))
        return idOrNull(p.categoryId);
    if (key == QLatin1String("brand_id"))
        return idOrNull(p.brandId);
    if (key == QLatin1String("tax"))
        return idOrNull(p.taxId);
    if (key == QLatin1String("product_locations"))
        return locationIdsOf(p);
    return QJsonValue(QJsonValue::Null);
}

// The null test comes before toInt(), which would turn null into 0 and make "no category" equal to
// an id of 0.
bool sameValue(const QString& key, const QJsonValue& a, const QJsonValue& b)
{
    if (key == QLatin1String("product_locations"))
        return sortedIds(a.toArray()) == sortedIds(b.toArray());
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toInt() == b.toInt();
}

} // namespace

BulkEditBackend bulkEditBackend(ProviderContainer& container)
{
    // The closures keep this pointer, so the container must outlive the backend and every notifier
    // holding it.
    ProviderContainer* c = &container;
    BulkEditBackend backend;
    backend.load = [c](QList<qint64> ids) -> QCoro::Task<QList<Product>> {
        co_return co_await c->read(productRepositoryProvider).getProductsDetailsByIds(ids);
    };
    backend.save = [c](QJsonObject products) -> QCoro::Task<void> {
        co_await c->read(productRepositoryProvider).bulkUpdateProducts(products);
    };
    return backend;
}

BulkEditNotifier::BulkEditNotifier(BulkEditBackend backend, QList<qint64> productIds)
    : backend_(std::move(backend)), ids_(std::move(productIds))
{
}

QCoro::Task<void> BulkEditNotifier::loadProducts()
{
    const running_work::Scope running = running_work::enter(this);
    QPointer<BulkEditNotifier> self(this);
    std::optional<QList<Product>> read;
    QString failure;
    try {
        // The function is copied into the coroutine's frame because a lambda coroutine reads its
        // captures from the closure object; backend_ goes away if the notifier is destroyed during
        // the wait.
        const auto load = backend_.load;
        read = co_await load(ids_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    BulkEditState next = state();
    next.isLoading = false;
    if (read) {
        if (read->size() < ids_.size())
            logger().warning(QStringLiteral("[BulkEditNotifier] %1 of %2 selected products are not stored here.")
                                 .arg(ids_.size() - read->size())
                                 .arg(ids_.size()));
        next.products = *read;
    } else {
        logger().error(QStringLiteral("[BulkEditNotifier] Error loading products: ") + failure);
        next.error = failure;
    }
    setState(std::move(next));
}

QJsonValue BulkEditNotifier::currentValue(const Product& product, const QJsonObject& changes, const QString& key)
{
    const QJsonValue changed = changes.value(key);
    if (!changed.isUndefined() && !changed.isNull())
        return changed;
    return ownValue(product, key);
}

void BulkEditNotifier::updateProductField(int productId, const QString& key, const QJsonValue& value)
{
    const auto product = std::find_if(state().products.begin(), state().products.end(),
                                      [&](const Product& p) { return p.id == productId; });
    if (product == state().products.end())
        return;
    BulkEditState next = state();
    QJsonObject fields = next.changes.value(productId);
    // Going back to the stored value undoes the change: with brand 4 stored, choosing 7 records
    // brand_id 7, and choosing 4 again removes the key.
    if (value.isNull() || value.isUndefined() || sameValue(key, value, ownValue(*product, key)))
        fields.remove(key);
    else
        fields.insert(key, value);
    // A product without changed fields leaves the map, so an empty map means there is nothing to
    // send, which is what saveChanges tests.
    if (fields.isEmpty())
        next.changes.remove(productId);
    else
        next.changes.insert(productId, fields);
    setState(std::move(next));
}

QJsonObject BulkEditNotifier::payload() const
{
    QJsonObject out;
    for (auto it = state().changes.begin(); it != state().changes.end(); ++it)
        out.insert(QString::number(it.key()), it.value());
    return out;
}

QCoro::Task<bool> BulkEditNotifier::saveChanges()
{
    if (state().changes.isEmpty() || state().isSaving)
        co_return false;
    const running_work::Scope running = running_work::enter(this);
    QPointer<BulkEditNotifier> self(this);
    BulkEditState saving = state();
    saving.isSaving = true;
    saving.error.reset();
    setState(std::move(saving));
    const QJsonObject body = payload();
    QString failure;
    bool failed = false;
    try {
        const auto save = backend_.save;
        co_await save(body);
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return !failed;
    // The state is read afresh after the wait, so choices recorded while the request ran are not
    // overwritten by the earlier copy.
    BulkEditState done = state();
    done.isSaving = false;
    if (failed) {
        done.error = failure;
        setState(std::move(done));
        throw AppException(failure);
    }
    setState(std::move(done));
    co_return true;
}
