#include "features/categories/providers/category_providers.h"

#include "core/logging/logger.h"
#include "features/categories/service/category_service.h"
#include "core/entity/entity_providers.h"

const Provider<CategoryRepository> categoryRepositoryProvider = entity_kit::localFirstRepositoryProvider<CategoryRepository>(
    QStringLiteral("categoryRepository"), categoryServiceProvider, categoryDaoProvider);

const Provider<CategoryListNotifier> productCategoryListProvider{
    QStringLiteral("productCategoryList"),
    [](Ref& ref) {
        CategoryRepository* repository = &ref.watch(categoryRepositoryProvider);
        return std::make_unique<CategoryListNotifier>([repository] {
            logger().info(QStringLiteral("[productCategoryListProvider] Fetching the product category tree..."));
            return repository->getTaxonomies(QStringLiteral("product"));
        });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<CategoryListNotifier> flatProductCategoryListProvider{
    QStringLiteral("flatProductCategoryList"),
    [](Ref& ref) {
        CategoryRepository* repository = &ref.watch(categoryRepositoryProvider);
        return std::make_unique<CategoryListNotifier>([repository]() -> QCoro::Task<QList<Category>> {
            const QList<Category> tree = co_await repository->getTaxonomies(QStringLiteral("product"));
            co_return CategoryRepository::flatten(tree);
        });
    },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<CategoryListNotifier, qint64> subCategoryListProvider{
    QStringLiteral("subCategoryList"),
    [](Ref& ref, const qint64& parentId) {
        CategoryRepository* repository = &ref.watch(categoryRepositoryProvider);
        return std::make_unique<CategoryListNotifier>(
            [repository, parentId] { return repository->getSubCategoriesFromCache(parentId); });
    },
    ProviderOptions{.autoDispose = true}};

const MemberProvider<CategoryDao> categoryDaoProvider =
    databaseMemberProvider<CategoryDao>(QStringLiteral("categoryDao"));
