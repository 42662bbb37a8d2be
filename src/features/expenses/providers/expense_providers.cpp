#include "features/expenses/providers/expense_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "features/expenses/service/expense_category_service.h"
#include "features/expenses/service/expense_service.h"

namespace {
std::function<bool()> connectedOf(Ref& ref)
{
    ProviderContainer* container = &ref.container();
    return [container] { return container->read(isConnectedProvider).value(); };
}
} // namespace

const Provider<ExpenseRepository> expenseRepositoryProvider{
    QStringLiteral("expenseRepository"), [](Ref& ref) {
        return std::make_unique<ExpenseRepository>(ref.watch(expenseServiceProvider), ref.watch(expenseDaoProvider),
                                                   connectedOf(ref));
    }};

const Provider<ExpenseCategoryRepository> expensecategoryRepositoryProvider{
    QStringLiteral("expenseCategoryRepository"), [](Ref& ref) {
        return std::make_unique<ExpenseCategoryRepository>(ref.watch(expenseCategoryServiceProvider),
                                                           ref.watch(expenseCategoryDaoProvider), connectedOf(ref));
    }};

const Provider<FetchNotifier<QList<ExpenseCategory>>> flatExpenseCategoriesProvider{
    QStringLiteral("flatExpenseCategories"),
    [](Ref& ref) {
        ExpenseCategoryRepository* repository = &ref.watch(expensecategoryRepositoryProvider);
        return std::make_unique<FetchNotifier<QList<ExpenseCategory>>>([repository]() -> QCoro::Task<QList<ExpenseCategory>> {
            const QList<ExpenseCategory> tree = co_await repository->getExpenseCategoriesTree();
            co_return flattenExpenseCategories(tree);
        });
    },
    ProviderOptions{.autoDispose = true}};
