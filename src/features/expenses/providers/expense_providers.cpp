/*
 * Builds the expense repositories and the fetch notifiers the screens watch. Each repository gets
 * its service, its DAO and a way to ask about the connection, and each notifier loads its data
 * through one of the two repositories, so the rules on caching and offline use stay in them. The
 * closures hold plain pointers to the container or to a repository obtained with `ref.watch`, so
 * these must live as long as the object that holds the closure.
 */
#include "features/expenses/providers/expense_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/entity/reachable_network_source.h"
#include "core/entity/signed_in_user.h"
#include "core/logging/logger.h"
#include "core/providers/required_provider.h"
#include "core/session/auth_provider.h"
#include "features/expenses/providers/expense_form_sources.h"
#include "features/expenses/service/expense_category_service.h"
#include "features/expenses/service/expense_service.h"

namespace {
// Returns a question, not an answer: the connection is read at each call, so a repository built
// while offline notices a later connection.
std::function<bool()> connectedOf(Ref& ref)
{
    // The closure outlives this call, so it keeps the container's address and not the `ref`
    // parameter.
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
        // The categories' writes and downloads follow the program's reachability.
        ProviderContainer* container = &ref.container();
        // Unknown without a signed-in user (the row is then stored without it).
        auto businessId = [container]() -> std::optional<qint64> {
            try {
                const std::optional<entity_kit::SignedInUser> user = entity_kit::signedInUserOf(*container);
                return user ? user->businessId : std::nullopt;
            } catch (const std::exception&) {
                // The repository asks for the business after the category has been created, so an
                // exception let through here would report a finished creation as failed.
                return std::nullopt;
            }
        };
        // `businessId` is handed over as a function and called at each creation, so a user who
        // signs in after this build is still found.
        return std::make_unique<ExpenseCategoryRepository>(ref.watch(expenseCategoryServiceProvider), ref.watch(expenseCategoryDaoProvider),
                                                           ref.watch(reachableNetworkProvider), businessId);
    }};

const Provider<FetchNotifier<QList<ExpenseCategory>>> flatExpenseCategoriesProvider{
    QStringLiteral("flatExpenseCategories"),
    [](Ref& ref) {
        ExpenseCategoryRepository* repository = &ref.watch(expensecategoryRepositoryProvider);
        // This lambda is a coroutine because the tree has to be awaited before it can be
        // flattened. The capture is read before the await only; what follows works on `tree`
        // alone.
        return std::make_unique<FetchNotifier<QList<ExpenseCategory>>>([repository]() -> QCoro::Task<QList<ExpenseCategory>> {
            const QList<ExpenseCategory> tree = co_await repository->getExpenseCategoriesTree();
            co_return flattenExpenseCategories(tree);
        });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<FetchNotifier<QList<ExpenseCategory>>> expenseCategoriesTreeProvider{
    QStringLiteral("expenseCategoriesTree"),
    [](Ref& ref) {
        ExpenseCategoryRepository* repository = &ref.watch(expensecategoryRepositoryProvider);
        return std::make_unique<FetchNotifier<QList<ExpenseCategory>>>(
            [repository] { return repository->getExpenseCategoriesTree(); });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<FetchNotifier<QList<ExpenseCategory>>> parentExpenseCategoriesProvider{
    QStringLiteral("parentExpenseCategories"),
    [](Ref& ref) {
        ExpenseCategoryRepository* repository = &ref.watch(expensecategoryRepositoryProvider);
        // Answered from the table without a download, so the choice shows the roots as last
        // stored.
        return std::make_unique<FetchNotifier<QList<ExpenseCategory>>>(
            [repository] { return repository->getParentCategoriesForDropdown(); });
    },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<FetchNotifier<QList<ExpenseCategory>>, qint64> subCategoriesProvider{
    QStringLiteral("subCategories"),
    [](Ref& ref, const qint64& parentId) {
        ExpenseCategoryRepository* repository = &ref.watch(expensecategoryRepositoryProvider);
        // Copied because the fetch runs after this builder has returned, when the `parentId`
        // reference may no longer be valid.
        const qint64 id = parentId;
        return std::make_unique<FetchNotifier<QList<ExpenseCategory>>>([repository, id] { return repository->getSubCategories(id); });
    },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<FetchNotifier<Expense>, qint64> expenseDetailsProvider{
    QStringLiteral("expenseDetails"),
    [](Ref& ref, const qint64& expenseId) {
        ExpenseRepository* repository = &ref.watch(expenseRepositoryProvider);
        const qint64 id = expenseId;
        return std::make_unique<FetchNotifier<Expense>>([repository, id] {
            // Inside the fetch function, so each fetch is logged and not just the building of the
            // provider.
            logger().info(QStringLiteral("[Provider EXP Details] Fetching details for ID: %1").arg(id));
            return repository->getExpenseDetails(id);
        });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<ExpenseFormSources> expenseFormSourcesProvider{
    QStringLiteral("expenseFormSources"), filledAtStartUp<ExpenseFormSources>(QStringLiteral("expenseFormSources"))};

// The builders above name this provider before it is constructed. They run when a container reads
// them, so no provider may be read during static initialisation.
const MemberProvider<ExpenseDao> expenseDaoProvider = databaseMemberProvider<ExpenseDao>(QStringLiteral("expenseDao"));

const MemberProvider<ExpenseCategoryDao> expenseCategoryDaoProvider =
    databaseMemberProvider<ExpenseCategoryDao>(QStringLiteral("expenseCategoryDao"));
