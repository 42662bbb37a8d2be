#include "features/expenses/repositories/expense_category_repository.h"

#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "features/expenses/service/expense_category_service.h"

namespace {
// Parents before their sub-categories, each copy without its nested list.
void flatten(const QList<ExpenseCategory>& level, QList<ExpenseCategory>& out)
{
    for (const ExpenseCategory& c : level) {
        ExpenseCategory copy = c;
        copy.subCategories.clear();
        out.append(copy);
        flatten(c.subCategories, out);
    }
}
} // namespace

ExpenseCategoryRepository::ExpenseCategoryRepository(ExpenseCategoryService& service, ExpenseCategoryDao& dao,
                                                     std::function<bool()> isConnected)
    : service_(service), dao_(dao), isConnected_(std::move(isConnected))
{
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryRepository::getExpenseCategoriesTree()
{
    if (isConnected_()) {
        std::optional<QList<ExpenseCategory>> downloaded;
        try {
            downloaded = co_await service_.getExpenseCategories();
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[ExpenseCategoryRepo] Fetching categories failed: ")
                           + service_answers::errorText(e));
        }
        if (downloaded) {
            QList<ExpenseCategory> flat;
            flatten(*downloaded, flat);
            try {
                co_await dao_.syncAndCacheCategories(flat);
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[ExpenseCategoryRepo] Caching categories failed: ")
                               + service_answers::errorText(e));
            }
        }
    }
    co_return co_await dao_.getAllCategoriesAsTree();
}
