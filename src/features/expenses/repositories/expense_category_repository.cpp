/*
 * Adds the rules of the category tree to the general server-first handling. Reading the tree tries
 * a download and then answers from the table, a category kept here gets the business after its
 * creation, and a deletion is carried on to the categories below. A negative id stands for a
 * negated local id.
 */
#include "features/expenses/repositories/expense_category_repository.h"

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryRepository::getExpenseCategoriesTree()
{
    // Cleared before the attempt, so a failure of an earlier read is not reported for this one,
    // even when no download is tried.
    downloadFailure_.reset();
    if (co_await connected()) {
        try {
            co_await syncAndCache();
        } catch (const std::exception& e) {
            downloadFailure_ = entity_kit::failureText(e);
        }
    }
    co_return co_await dao_.getAllCategoriesAsTree();
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryRepository::getSubCategories(qint64 parentId)
{
    // A parent not sent yet has no sub-categories on the server.
    if (parentId > 0 && co_await connected()) {
        try {
            co_return co_await service_.getSubCategories(parentId);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("Failed to fetch sub-categories from API for parent %1, using local cache. ").arg(parentId)
                           + entity_kit::failureText(e));
        }
    }
    co_return co_await dao_.getSubCategories(parentId);
}

QCoro::Task<std::optional<ExpenseCategory>> ExpenseCategoryRepository::getCategory(qint64 id)
{
    const std::optional<ExpenseCategoryDbEntity> row = co_await dao_.findByModelId(id);
    // A row marked as deleted still exists in the table, but counts as absent for the caller.
    if (!row || row->isDeletedLocally)
        co_return std::nullopt;
    co_return entity_kit::toModel<ExpenseCategoryEntity>(*row);
}

QCoro::Task<ExpenseCategory> ExpenseCategoryRepository::createExpenseCategory(QJsonObject data)
{
    QCoro::Task<ExpenseCategory> creating = create(std::move(data));
    ExpenseCategory created = co_await std::move(creating);
    // Kept here for later: it carries the business as the downloaded ones do.
    const std::optional<qint64> business = businessId_ ? businessId_() : std::nullopt;
    // A negative id shows that the row has no server id yet: -7 means local id 7, which the update
    // below uses to find it.
    if (created.id < 0 && business) {
        ExpenseCategoriesTableCompanion owner;
        owner.businessId = business;
        auto work = [localId = -created.id](Connection& c, const ExpenseCategoriesTableCompanion& comp) {
            return expenseCategoriesTable.update(c, comp, expenseCategoriesTable.col(&ExpenseCategoryDbEntity::localId) == localId);
        };
        co_await dao_.database().run(work, owner);
        created.businessId = business;
    }
    co_return created;
}

QCoro::Task<void> ExpenseCategoryRepository::deleteExpenseCategory(qint64 id)
{
    id = co_await currentId(id);
    // The subtree is read before the removal, while the row that leads to it can still be found. A
    // missing row gives local id 0 and an empty list, and the last step is then skipped.
    auto below = [id](Connection& c) {
        const std::optional<ExpenseCategoryDbEntity> row = ExpenseCategoryDao::findByModelIdIn(c, id);
        return row ? std::make_pair(row->localId, ExpenseCategoryDao::descendantsIn(c, *row))
                   : std::make_pair(qint64(0), QList<ExpenseCategoryDbEntity>());
    };
    const std::pair<qint64, QList<ExpenseCategoryDbEntity>> subtree = co_await dao_.database().run(below);
    co_await remove(id);
    if (!subtree.second.isEmpty())
        co_await dao_.followDeletedParent(subtree.first, subtree.second);
}
