#pragma once

#include "features/categories/database/category_dao.h"
#include "features/categories/models/category.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <functional>

class CategoryService;
class QueuedOperationDao;

// The one way to the categories (the server's taxonomies): reads from the
// local table, the download from the server, and offline-first writes (local
// row and queued "Category" operation in one transaction, then a sync request).
//
// A category names its parent by the parent's server id, or, while the parent
// has not reached the server yet, by the parent's negated local id; the sync
// handler sends such a child only once its parent has a server id.
class CategoryRepository
{
public:
    // startSync asks the sync service for a queue pass, without waiting.
    CategoryRepository(CategoryService& service, CategoryDao& dao, QueuedOperationDao& queue,
                       std::function<void()> startSync);

    // Downloads the tree of the type and stores every level as one row, in one
    // transaction with the removal of the synced rows of that type the server
    // no longer lists; rows with unsent changes stay. Logged and rethrown.
    QCoro::Task<void> syncAndCacheTaxonomiesByType(QString categoryType = QStringLiteral("product"));

    // `data`: "name", "category_type", "short_code", "description",
    // "parent_id" (and whatever else the form sends), queued unchanged.
    QCoro::Task<Category> createTaxonomy(QJsonObject data);
    QCoro::Task<void> updateTaxonomy(Category category, QJsonObject data);
    QCoro::Task<void> deleteTaxonomy(Category category);

    // The tree of the type: the top level by name, each category with all its
    // sub-categories at every depth (by name). A row whose parent is not
    // listed is at the top level.
    QCoro::Task<QList<Category>> getTaxonomies(QString categoryType);
    // The direct children of the parent, by name, without their own children.
    QCoro::Task<QList<Category>> getSubCategoriesFromCache(qint64 parentId);

    // id = server id, or 0 while the row has none.
    static Category toModel(const CategoryDbEntity& row);
    // The tree of these rows, in name order at every level.
    static QList<Category> buildTree(const QList<CategoryDbEntity>& rows);
    // Every category of the tree at every depth, by name.
    static QList<Category> flatten(const QList<Category>& tree);

private:
    CategoryService& service_;
    CategoryDao& dao_;
    QueuedOperationDao& queue_;
    std::function<void()> startSync_;
};
