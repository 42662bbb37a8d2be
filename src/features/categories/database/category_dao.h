#pragma once

#include "core/database/app_database.h"
#include "features/categories/database/categories_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class Connection;

// Reads and writes of "categories_table": the download's cache writer, the
// local-first bookkeeping of categories made or changed here, and the lookups
// of the product catalogue. Failures reach the caller.
class CategoryDao
{
public:
    explicit CategoryDao(AppDatabase& db) : db_(db) {}

    // One batch: a category whose server id is stored gets the given columns
    // (its local id stays); any other is inserted. Nothing for an empty list.
    QCoro::Task<void> cacheCategories(QList<CategoriesTableCompanion> companions);
    // The "product" rows without an unsent change; answers the rows deleted.
    QCoro::Task<int> clearSyncedCategoriesByType();
    // Every row, made here or not.
    QCoro::Task<int> clearAllCategories();
    // needs_sync is stored true whatever the companion holds; answers the stored row.
    QCoro::Task<CategoryDbEntity> insertLocalCategory(CategoriesTableCompanion companion);
    QCoro::Task<void> updateLocalCategory(qint64 localId, CategoriesTableCompanion companion);
    QCoro::Task<int> markCategoryForDeletion(qint64 localId);
    QCoro::Task<int> markCategoryAsSynced(qint64 localId, qint64 serverId);
    QCoro::Task<int> deleteSyncedDeletedCategory(qint64 localId);
    QCoro::Task<std::optional<CategoryDbEntity>> getCategoryByLocalId(qint64 localId);
    // By server id; throws DataException when several rows match.
    QCoro::Task<std::optional<CategoryDbEntity>> getCategory(qint64 serverId);
    // Of that type, not deleted here, by name.
    QCoro::Task<QList<CategoryDbEntity>> getCategoriesByTypeFromDb(QString categoryType);
    // The direct children (any type), not deleted here, by name.
    QCoro::Task<QList<CategoryDbEntity>> getSubCategoriesFromDb(qint64 parentId);

    // The rows of these server ids, on a connection already on the worker.
    static QList<CategoryDbEntity> categoriesByServerIds(Connection& c, const QList<qint64>& serverIds);

    AppDatabase& database() const { return db_; }

    // The download's writer, once the server's list has arrived: in one
    // transaction the synced rows of type "product" the server no longer lists go and
    // each downloaded row is stored under its server id, keeping its local id.
    // Rows with an unsent change (needs_sync, or a "Category" operation still
    // queued) stay as they are. Answers the rows written.
    QCoro::Task<int> replaceSyncedCategories(QList<CategoriesTableCompanion> downloaded);
    // The children that named a parent not yet sent by its negated local id
    // name it by its server id from now on; answers the rows changed.
    QCoro::Task<int> repointChildren(qint64 fromParentId, qint64 toParentId);
    // A replayed update: nothing left to send; no other column changes.
    QCoro::Task<int> clearNeedsSync(qint64 localId);

    // On a connection already on the worker, so that a local write and its
    // queued operation are one transaction.
    static CategoryDbEntity insertLocalIn(Connection& c, CategoriesTableCompanion companion);
    static int updateLocalIn(Connection& c, qint64 localId, CategoriesTableCompanion companion);
    static int markForDeletionIn(Connection& c, qint64 localId);
    static int deleteIn(Connection& c, qint64 localId);
    static std::optional<CategoryDbEntity> byLocalIdIn(Connection& c, qint64 localId);

private:
    AppDatabase& db_;
};
