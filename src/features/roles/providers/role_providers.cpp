/*
 * Declares how the role objects are built and how their data is fetched. The two DAOs, the service
 * and the reachable network source feed the repository, which in turn serves the role list and the
 * form data. The locations come from the stored location repository instead. The three fetching
 * providers are disposed automatically, and each gives its notifier a closure that starts the
 * read.
 */
#include "features/roles/providers/role_providers.h"

#include "core/entity/reachable_network_source.h"
#include "core/logging/logger.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/roles/repositories/role_repository.h"

const MemberProvider<RoleDao> roleDaoProvider = databaseMemberProvider<RoleDao>(QStringLiteral("roleDao"));
const MemberProvider<PermissionDao> permissionDaoProvider = databaseMemberProvider<PermissionDao>(QStringLiteral("permissionDao"));
const Provider<RoleService> roleServiceProvider{QStringLiteral("roleService"), &createService<RoleService>};

const Provider<RoleRepository> roleRepositoryProvider{
    QStringLiteral("roleRepository"), [](Ref& ref) {
        return std::make_unique<RoleRepository>(ref.watch(roleServiceProvider), ref.watch(roleDaoProvider),
                                                ref.watch(permissionDaoProvider), ref.watch(reachableNetworkProvider));
    }};

const Provider<FetchNotifier<QList<Role>>> roleListProvider{
    QStringLiteral("roleList"),
    [](Ref& ref) {
        // The repository is resolved while the provider is built, and the closure keeps only its
        // address. The Ref is a parameter of the builder, so the closure must not hold on to it.
        RoleRepository* repository = &ref.watch(roleRepositoryProvider);
        return std::make_unique<FetchNotifier<QList<Role>>>([repository] {
            logger().info(QStringLiteral("[roleListProvider] Fetching roles from the repository..."));
            return repository->getRoles();
        });
    },
    ProviderOptions{.autoDispose = true}};

// Each id has its own notifier, so the data of two roles does not mix. An empty id is a key too;
// it stands for a role not created yet.
const ProviderFamily<FetchNotifier<RoleFormData>, std::optional<qint64>> roleFormDataProvider{
    QStringLiteral("roleFormData"),
    [](Ref& ref, const std::optional<qint64>& id) {
        RoleRepository* repository = &ref.watch(roleRepositoryProvider);
        // The id arrives by reference, so it is copied for the closure, which can run after the
        // builder has returned.
        const std::optional<qint64> roleId = id;
        return std::make_unique<FetchNotifier<RoleFormData>>([repository, roleId] {
            logger().info(QStringLiteral("[RoleFormDataProvider] Fetching form data for role ID: ")
                          + (roleId ? QString::number(*roleId) : QStringLiteral("null")));
            return repository->getRoleFormData(roleId);
        });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<FetchNotifier<QList<RoleLocation>>> businessLocationsForRolesProvider{
    QStringLiteral("businessLocationsForRoles"),
    [](Ref& ref) {
        StoredLocationRepository* repository = &ref.watch(storedLocationRepositoryProvider);
        // Unlike the two fetches above, this closure is itself a coroutine: it reads the captured
        // address from the closure object, which has to live until the read ends.
        return std::make_unique<FetchNotifier<QList<RoleLocation>>>([repository]() -> QCoro::Task<QList<RoleLocation>> {
            const QList<BusinessLocationDbEntity> rows = co_await repository->allRows();
            QList<RoleLocation> out;
            // Only the id and the name are kept, which is what RoleForm::locationLabels needs.
            for (const BusinessLocationDbEntity& row : rows)
                out.append(RoleLocation{row.id, row.name});
            co_return out;
        });
    },
    ProviderOptions{.autoDispose = true}};
