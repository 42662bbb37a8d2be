#include "features/categories/database/category_dao.h"

QCoro::Task<int> CategoryDao::repointChildren(qint64 fromParentId, qint64 toParentId)
{
    auto work = [fromParentId, toParentId](Connection& c) {
        CategoriesTableCompanion changes;
        changes.parentId = std::optional<qint64>(toParentId);
        return categoriesTable.update(c, changes, categoriesTable.col(&CategoryDbEntity::parentId) == fromParentId);
    };
    co_return co_await database().run(work);
}
