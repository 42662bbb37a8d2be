#pragma once

#include "features/categories/database/category_entity.h"

extern template class EntityDao<CategoryEntity>; // compiled once, in category_sync_steps.cpp

// "categories_table": the kit's reads and writes, the tree's reads and the
// product catalogue's lookups.
class CategoryDao : public EntityDao<CategoryEntity>
{
public:
    using EntityDao::EntityDao;

    // By server id; throws DataException when several rows match.
    QCoro::Task<std::optional<CategoryDbEntity>> getCategory(qint64 serverId) { return byServerId(serverId); }
    // Of that type, not deleted here, by name.
    QCoro::Task<QList<CategoryDbEntity>> getCategoriesByTypeFromDb(QString categoryType);
    // The direct children (any type), not deleted here, by name.
    QCoro::Task<QList<CategoryDbEntity>> getSubCategoriesFromDb(qint64 parentId);
    // The children that named a parent not yet sent by its negated local id
    // name it by its server id from now on; answers the rows changed.
    QCoro::Task<int> repointChildren(qint64 fromParentId, qint64 toParentId);

    // The rows of these server ids, on a connection already on the worker.
    static QList<CategoryDbEntity> categoriesByServerIds(Connection& c, const QList<qint64>& serverIds)
    {
        return byServerIdsIn(c, serverIds);
    }
};
