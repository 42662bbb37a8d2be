#include "features/categories/repositories/category_repository.h"

#include <QHash>
#include <QSet>

namespace {

// Plain character-code order, a missing name counting as empty.
bool byName(const Category& a, const Category& b) { return a.name.value_or(QString()) < b.name.value_or(QString()); }

qint64 keyOf(const Category& c) { return c.id != 0 ? qint64(c.id) : -qint64(c.localId.value_or(0)); }

} // namespace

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

QCoro::Task<QJsonObject> CategoryRepository::withCurrentParent(QJsonObject data)
{
    const QJsonValue parent = data.value(QStringLiteral("parent_id"));
    if (!parent.isDouble() || parent.toDouble() >= 0)
        co_return data;
    const std::optional<CategoryDbEntity> row = co_await dao_.byLocalId(-qint64(parent.toDouble()));
    if (row && row->serverId && *row->serverId > 0)
        data.insert(QStringLiteral("parent_id"), *row->serverId);
    co_return data;
}

// Each task is named before the wait: GCC 12 mishandles temporaries inside co_await.
QCoro::Task<Category> CategoryRepository::create(QJsonObject data)
{
    QCoro::Task<QJsonObject> resolving = withCurrentParent(std::move(data));
    QJsonObject current = co_await std::move(resolving);
    QCoro::Task<Category> creating = LocalFirstRepository::create(std::move(current));
    co_return co_await std::move(creating);
}

QCoro::Task<Category> CategoryRepository::update(Category category, QJsonObject data)
{
    QCoro::Task<QJsonObject> resolving = withCurrentParent(std::move(data));
    QJsonObject current = co_await std::move(resolving);
    QCoro::Task<Category> updating = LocalFirstRepository::update(std::move(category), std::move(current));
    co_return co_await std::move(updating);
}

QCoro::Task<QList<Category>> CategoryRepository::getTaxonomies(QString categoryType)
{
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
