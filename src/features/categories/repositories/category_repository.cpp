#include "features/categories/repositories/category_repository.h"

#include "core/database/connection.h"
#include "core/database/local_first_queue.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/json/json_fields.h"
#include "core/utils/app_exception.h"
#include "features/categories/service/category_service.h"

#include <QHash>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

using namespace jsonfields;

namespace {

const QString kEntity = QStringLiteral("Category");


QString errorText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

std::optional<qint64> wide(const std::optional<int>& v) { return v ? std::optional<qint64>(*v) : std::nullopt; }

// Plain character-code order, a missing name counting as empty.
bool byName(const Category& a, const Category& b) { return a.name.value_or(QString()) < b.name.value_or(QString()); }

qint64 keyOf(const Category& c) { return c.id != 0 ? qint64(c.id) : -qint64(c.localId.value_or(0)); }

} // namespace

CategoryRepository::CategoryRepository(CategoryService& service, CategoryDao& dao, QueuedOperationDao& queue,
                                       std::function<void()> startSync)
    : service_(service), dao_(dao), queue_(queue), startSync_(std::move(startSync))
{
}

Category CategoryRepository::toModel(const CategoryDbEntity& row)
{
    Category c;
    c.localId = int(row.localId);
    c.id = row.serverId ? int(*row.serverId) : 0;
    c.name = row.name;
    c.description = row.description;
    if (row.businessId)
        c.businessId = int(*row.businessId);
    if (row.createdBy)
        c.createdBy = int(*row.createdBy);
    c.shortCode = row.shortCode;
    if (row.parentId)
        c.parentId = int(*row.parentId);
    c.categoryType = row.categoryType;
    c.needsSync = row.needsSync;
    c.isDeletedLocally = row.isDeletedLocally;
    return c;
}

QCoro::Task<void> CategoryRepository::syncAndCacheTaxonomiesByType(QString categoryType)
{
    try {
        logger().info(QStringLiteral("[TaxonomyRepo] Starting sync and cache for type '%1'...").arg(categoryType));
        const QList<Category> tree = co_await service_.listTaxonomies(categoryType);
        QList<CategoriesTableCompanion> rows;
        for (const Category& top : tree) {
            for (const Category& c : CategoryExtensions::selfAndAllSubCategoriesFlattened(top)) {
                CategoriesTableCompanion r;
                r.serverId = std::optional<qint64>(c.id);
                r.name = c.name.value_or(QString());
                r.description = c.description;
                r.businessId = wide(c.businessId);
                r.createdBy = wide(c.createdBy);
                r.shortCode = c.shortCode;
                r.parentId = wide(c.parentId);
                r.categoryType = c.categoryType;
                r.needsSync = false;
                r.isDeletedLocally = false;
                rows.append(r);
            }
        }
        co_await dao_.replaceSyncedCategories(rows);
        logger().info(QStringLiteral("[TaxonomyRepo] Successfully synced and cached categories of type '%1'.").arg(categoryType));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[TaxonomyRepo] Error during category sync for type '%1': ").arg(categoryType)
                       + errorText(e));
        throw;
    }
}

QCoro::Task<Category> CategoryRepository::createTaxonomy(QJsonObject data)
{
    try {
        const CategoriesTableCompanion row = CategoriesTableCompanion::insert(
            requiredString(data, QStringLiteral("name")), optionalString(data, QStringLiteral("category_type")),
            optionalString(data, QStringLiteral("description")), wide(optionalInt(data, QStringLiteral("parent_id"))),
            optionalString(data, QStringLiteral("short_code")));
        const QString payload = jsonfields::compactText(data);
        auto work = [payload](Connection& c, const CategoriesTableCompanion& comp) {
            return local_first::insertQueuedIn<CategoryDao>(c, comp, kEntity, QStringLiteral("createCategory"), payload);
        };
        const CategoryDbEntity stored = co_await dao_.database().transaction(work, row);
        if (startSync_)
            startSync_();
        co_return toModel(stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[TaxonomyRepo-Offline] Error creating local category: ") + errorText(e));
        throw;
    }
}

QCoro::Task<void> CategoryRepository::updateTaxonomy(Category category, QJsonObject data)
{
    if (!category.localId)
        throw AppException(QStringLiteral("Cannot update a category without a localId."));
    const qint64 localId = *category.localId;
    try {
        logger().info(QStringLiteral("[TaxonomyRepo-Offline] Updating local category (localId: %1)...").arg(localId));
        CategoriesTableCompanion row;
        row.name = requiredString(data, QStringLiteral("name"));
        row.shortCode = optionalString(data, QStringLiteral("short_code"));
        row.description = optionalString(data, QStringLiteral("description"));
        row.parentId = wide(optionalInt(data, QStringLiteral("parent_id")));
        const QString payload = jsonfields::compactText(data);
        auto work = [localId, payload](Connection& c, const CategoriesTableCompanion& comp) {
            CategoryDao::updateLocalIn(c, localId, comp);
            const std::optional<CategoryDbEntity> current = CategoryDao::byLocalIdIn(c, localId);
            if (!current)
                throw AppException(QStringLiteral("The category (localId: %1) is no longer stored.").arg(localId));
            // Earlier updates stay queued; the handler finds the server id from
            // the row when this one is replayed before the create has been.
            const std::optional<QString> serverId =
                current->serverId ? std::optional<QString>(QString::number(*current->serverId)) : std::nullopt;
            QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(
                                                      QStringLiteral("updateCategory"), kEntity, localId,
                                                      std::optional<QString>(payload), serverId));
        };
        co_await dao_.database().transaction(work, row);
        if (startSync_)
            startSync_();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[TaxonomyRepo-Offline] Error updating local category %1: ").arg(localId)
                       + errorText(e));
        throw;
    }
}

QCoro::Task<void> CategoryRepository::deleteTaxonomy(Category category)
{
    if (!category.localId)
        throw AppException(QStringLiteral("Cannot delete a category without a localId."));
    const qint64 localId = *category.localId;
    try {
        logger().info(QStringLiteral("[TaxonomyRepo-Offline] Marking category for deletion (localId: %1)...").arg(localId));
        auto work = [localId](Connection& c) {
            return local_first::deleteOrQueueIn<CategoryDao>(
                c, localId,
                {kEntity, QStringLiteral("deleteCategory"),
                 QStringLiteral("Deleting an offline-only category (localId: %1)."), false});
        };
        const bool queued = co_await dao_.database().transaction(work);
        if (queued && startSync_)
            startSync_();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[TaxonomyRepo-Offline] Error deleting category %1: ").arg(localId) + errorText(e));
        throw;
    }
}

QList<Category> CategoryRepository::buildTree(const QList<CategoryDbEntity>& rows)
{
    QHash<qint64, Category> byKey;
    QList<qint64> order;
    for (const CategoryDbEntity& row : rows) {
        const Category c = toModel(row);
        byKey.insert(keyOf(c), c);
        order.append(keyOf(c));
    }
    // Name order at every level, whatever order the rows came in.
    std::stable_sort(order.begin(), order.end(), [&byKey](qint64 a, qint64 b) { return byName(byKey[a], byKey[b]); });
    // Children by parent key, in row (name) order.
    QHash<qint64, QList<qint64>> children;
    QList<qint64> roots;
    for (const qint64 key : order) {
        const Category& c = byKey[key];
        const qint64 parent = c.parentId.value_or(0);
        if (parent != 0 && parent != key && byKey.contains(parent))
            children[parent].append(key);
        else
            roots.append(key);
    }
    // Every level below each root, guarded against a cycle in the stored parents.
    QSet<qint64> placed;
    std::function<Category(qint64)> build = [&](qint64 key) {
        placed.insert(key);
        Category c = byKey.value(key);
        for (const qint64 child : children.value(key))
            if (!placed.contains(child))
                c.subCategories.append(build(child));
        return c;
    };
    QList<Category> top;
    for (const qint64 key : roots)
        top.append(build(key));
    // Rows caught in a cycle (each other's parents) are listed at the top.
    for (const qint64 key : order)
        if (!placed.contains(key))
            top.append(build(key));
    std::stable_sort(top.begin(), top.end(), byName);
    return top;
}

QList<Category> CategoryRepository::flatten(const QList<Category>& tree)
{
    QList<Category> flat;
    for (const Category& top : tree)
        flat += CategoryExtensions::selfAndAllSubCategoriesFlattened(top);
    std::stable_sort(flat.begin(), flat.end(), byName);
    return flat;
}

QCoro::Task<QList<Category>> CategoryRepository::getTaxonomies(QString categoryType)
{
    logger().info(QStringLiteral("[TaxonomyRepo] Fetching categories (type: %1, cache-first)...").arg(categoryType));
    const QList<CategoryDbEntity> rows = co_await dao_.getCategoriesByTypeFromDb(categoryType);
    co_return buildTree(rows);
}

QCoro::Task<QList<Category>> CategoryRepository::getSubCategoriesFromCache(qint64 parentId)
{
    const QList<CategoryDbEntity> rows = co_await dao_.getSubCategoriesFromDb(parentId);
    QList<Category> out;
    for (const CategoryDbEntity& row : rows)
        out.append(toModel(row));
    co_return out;
}
