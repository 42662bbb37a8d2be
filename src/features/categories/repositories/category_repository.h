#pragma once

#include "features/categories/database/category_dao.h"

extern template class LocalFirstRepository<CategoryEntity>; // compiled once, in category_sync_steps.cpp

// The one way to the categories (see LocalFirstRepository), and their tree.
//
// A category names its parent by the parent's server id, or, while the parent
// has not reached the server yet, by the parent's negated local id; the sync
// handler sends such a child only once its parent has a server id.
class CategoryRepository : public LocalFirstRepository<CategoryEntity>
{
public:
    using LocalFirstRepository::LocalFirstRepository;

    // The tree of the type: the top level by name, each category with all its
    // sub-categories at every depth (by name). A row whose parent is not
    // listed is at the top level.
    QCoro::Task<QList<Category>> getTaxonomies(QString categoryType);
    // The tree of "product" categories, and all of them at every depth by name.
    QCoro::Task<QList<Category>> getProductTree() { return getTaxonomies(QStringLiteral("product")); }
    QCoro::Task<QList<Category>> getFlatProducts();
    // The direct children of the parent, by name, without their own children.
    QCoro::Task<QList<Category>> getSubCategoriesFromCache(qint64 parentId);

    // The tree of these rows, in name order at every level.
    static QList<Category> buildTree(const QList<CategoryDbEntity>& rows);
    // Every category of the tree at every depth, by name.
    static QList<Category> flatten(const QList<Category>& tree);

protected:
    // A parent named by its negated local id is named by its server id when
    // it has one by now: the form's list of parents may have been read before
    // the parent reached the server.
    QCoro::Task<QJsonObject> currentRecord(QJsonObject data) override;
};
