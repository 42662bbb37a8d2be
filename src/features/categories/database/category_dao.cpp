#include "features/categories/database/category_dao.h"

namespace {

// Not deleted here and matching `where`, by name.
QList<CategoryDbEntity> listed(Connection& c, const SqlExpr& where)
{
    Query q(where && categoriesTable.col(&CategoryDbEntity::isDeletedLocally) == false);
    q.orderBy(categoriesTable.col(&CategoryDbEntity::name).asc());
    return categoriesTable.select(c, q);
}

} // namespace

QCoro::Task<QList<CategoryDbEntity>> CategoryDao::getCategoriesByTypeFromDb(QString categoryType)
{
    auto work = [](Connection& c, const QString& type) {
        return listed(c, categoriesTable.col(&CategoryDbEntity::categoryType) == type);
    };
    co_return co_await database().run(work, categoryType);
}

QCoro::Task<QList<CategoryDbEntity>> CategoryDao::getSubCategoriesFromDb(qint64 parentId)
{
    auto work = [parentId](Connection& c) { return listed(c, categoriesTable.col(&CategoryDbEntity::parentId) == parentId); };
    co_return co_await database().run(work);
}

QCoro::Task<int> CategoryDao::repointChildren(qint64 fromParentId, qint64 toParentId)
{
    auto work = [fromParentId, toParentId](Connection& c) {
        CategoriesTableCompanion changes;
        changes.parentId = std::optional<qint64>(toParentId);
        return categoriesTable.update(c, changes, categoriesTable.col(&CategoryDbEntity::parentId) == fromParentId);
    };
    co_return co_await database().run(work);
}
