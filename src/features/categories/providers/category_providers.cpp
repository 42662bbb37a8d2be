/*
 * Wires the category code together as providers: the service and the DAO go into the repository,
 * and the repository feeds the list notifiers. The tree and the flat list each have one notifier,
 * while the sub-category lists have one per parent id. The lists differ in the repository method
 * they fetch through.
 */
#include "features/categories/providers/category_providers.h"

#include "core/entity/entity_providers.h"

const Provider<CategoryService> categoryServiceProvider{QStringLiteral("categoryService"), &createService<CategoryService>};

const Provider<CategoryRepository> categoryRepositoryProvider = entity_kit::localFirstRepositoryProvider<CategoryRepository>(
    QStringLiteral("categoryRepository"), categoryServiceProvider, categoryDaoProvider);

const Provider<CategoryListNotifier> productCategoryListProvider =
    entity_kit::localListProvider(QStringLiteral("productCategoryList"), categoryRepositoryProvider, &CategoryRepository::getProductTree);
const Provider<CategoryListNotifier> flatProductCategoryListProvider = entity_kit::localListProvider(
    QStringLiteral("flatProductCategoryList"), categoryRepositoryProvider, &CategoryRepository::getFlatProducts);

// autoDispose is set here and not on the two lists above, because there is a notifier for each
// parent id asked for.
const ProviderFamily<CategoryListNotifier, qint64> subCategoryListProvider{
    QStringLiteral("subCategoryList"),
    [](Ref& ref, const qint64& parentId) {
        CategoryRepository* repository = &ref.watch(categoryRepositoryProvider);
        // The fetch outlives this call, so it holds the parent id by copy and not through the
        // reference parameter.
        return std::make_unique<CategoryListNotifier>(
            [repository, parentId] { return repository->getSubCategoriesFromCache(parentId); });
    },
    ProviderOptions{.autoDispose = true}};

const MemberProvider<CategoryDao> categoryDaoProvider =
    databaseMemberProvider<CategoryDao>(QStringLiteral("categoryDao"));
