/*
 * Reads categories from the local table and shapes them as a tree, as one flat list by name, or as
 * the direct children of one parent. getTaxonomies loads the rows of one type and nests them with
 * buildTree; getFlatProducts flattens that same tree. currentRecord works on outgoing data and
 * brings its parent id up to date.
 */
#include "features/categories/repositories/category_repository.h"

#include "core/entity/entity_tree.h"
#include "core/entity/nested_records.h"

namespace {

// Plain character-code order, a missing name counting as empty.
bool byName(const Category& a, const Category& b) { return a.name.value_or(QString()) < b.name.value_or(QString()); }

} // namespace

// A parent id of 0 counts as no parent, just like a missing one, so both kinds of row land at the
// top level.
QList<Category> CategoryRepository::buildTree(const QList<CategoryDbEntity>& rows)
{
    QList<Category> nodes;
    for (const CategoryDbEntity& row : rows)
        nodes.append(toModel(row));
    // A row whose parent is not listed, and rows caught in a cycle (each
    // other's parents), are listed at the top level.
    static const entity_kit::TreeShape<Category> shape{
        &entity_fields::referenceOf<Category>, [](const Category& c) { return c.parentId.value_or(0) != 0 ? std::optional<qint64>(*c.parentId) : std::nullopt; },
        &byName, &Category::subCategories, true};
    return entity_kit::treeOf(std::move(nodes), shape);
}

QList<Category> CategoryRepository::flatten(const QList<Category>& tree)
{
    QList<Category> flat = entity_kit::flattened(tree, &Category::subCategories);
    // Flattening alone would leave a top-level "B" before its child "A"; sorting gives A, B.
    std::stable_sort(flat.begin(), flat.end(), byName);
    return flat;
}

// Only a negative number is looked up. With parent_id -7, the row of local id 7 is read; if its
// server id is 42, the record carries 42, otherwise it keeps -7.
QCoro::Task<QJsonObject> CategoryRepository::currentRecord(QJsonObject data)
{
    const QJsonValue parent = data.value(QStringLiteral("parent_id"));
    if (!parent.isDouble() || parent.toDouble() >= 0)
        co_return data;
    const std::optional<CategoryDbEntity> row = co_await dao().byLocalId(-qint64(parent.toDouble()));
    if (row && row->serverId && *row->serverId > 0)
        data.insert(QStringLiteral("parent_id"), *row->serverId);
    co_return data;
}

QCoro::Task<QList<Category>> CategoryRepository::getTaxonomies(QString categoryType)
{
    const QList<CategoryDbEntity> rows = co_await dao().all(categoriesTable.col(&CategoryDbEntity::categoryType) == categoryType);
    co_return buildTree(rows);
}

QCoro::Task<QList<Category>> CategoryRepository::getFlatProducts()
{
    const QList<Category> tree = co_await getProductTree();
    co_return flatten(tree);
}

QCoro::Task<QList<Category>> CategoryRepository::getSubCategoriesFromCache(qint64 parentId)
{
    const QList<CategoryDbEntity> rows = co_await dao().all(categoriesTable.col(&CategoryDbEntity::parentId) == parentId);
    QList<Category> out;
    for (const CategoryDbEntity& row : rows)
        out.append(toModel(row));
    co_return out;
}
