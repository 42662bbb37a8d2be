#include "features/users/providers/user_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/database/core_dao_providers.h"
#include "core/http/base_service.h"
#include "core/logging/logger.h"
#include "core/secrets/secret_providers.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_service.h"
#include "features/roles/repositories/role_repository.h"
#include "features/roles/providers/role_providers.h"

#include <QPointer>
#include <QTimer>

UserListNotifier::UserListNotifier(UserRepository& repository, std::optional<bool> serviceStaff)
{
    repository.watchUsers(serviceStaff).listen(
        this, [this](const QList<User>& users) { setData(UserRows{users, ++deliveries_}); },
        [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                setError(messageOf(error));
            }
        });
    // After the local rows have been handed out: the server's copy follows.
    QPointer<UserListNotifier> self(this);
    UserRepository* repo = &repository;
    QTimer::singleShot(0, this, [self, repo] {
        if (!self)
            return;
        self->calls_.start([](UserRepository* r) -> QCoro::Task<void> {
            try {
                co_await r->refreshFromServer();
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("Initial user refresh failed: "), e);
            }
        }(repo));
    });
}

const Provider<ValueNotifier<std::optional<bool>>> serviceStaffFilterProvider{
    QStringLiteral("serviceStaffFilter"), [](Ref&) { return std::make_unique<ValueNotifier<std::optional<bool>>>(); },
    ProviderOptions{.autoDispose = true}};

const Provider<UserListNotifier> filteredUserListProvider{
    QStringLiteral("filteredUserList"),
    [](Ref& ref) {
        UserRepository& repository = ref.watch(userRepositoryProvider);
        const std::optional<bool> flag = ref.watch(serviceStaffFilterProvider).state();
        return std::make_unique<UserListNotifier>(repository, flag);
    },
    ProviderOptions{.autoDispose = true}};

const Provider<FetchNotifier<QMap<qint64, QString>>> rolesMapProvider{
    QStringLiteral("rolesMap"),
    [](Ref& ref) {
        RoleRepository* repository = &ref.watch(roleRepositoryProvider);
        return std::make_unique<FetchNotifier<QMap<qint64, QString>>>([repository] { return repository->storedRoleNames(); });
    },
    ProviderOptions{.autoDispose = true}};

const MemberProvider<UserDao> userDaoProvider = databaseMemberProvider<UserDao>(QStringLiteral("userDao"));

const Provider<UserService> userServiceProvider{QStringLiteral("userService"),
                                                [](Ref& ref) { return createService<UserService>(ref); }};

const Provider<UserRepository> userRepositoryProvider{
    QStringLiteral("userRepository"), [](Ref& ref) {
        ProviderContainer& container = ref.container();
        UserRepositoryContext context;
        context.isOnline = [&container] {
            const ConnectivityResult* result = container.read(connectivityProvider).state().valueOrNull();
            return result && *result != ConnectivityResult::none;
        };
        context.signedInUser = [&container]() -> std::optional<User> {
            if (const auto* user = container.read(loggedInUserProvider).state().valueOrNull(); user && *user)
                return **user;
            return std::nullopt;
        };
        context.startSync = [&container] { container.read(syncServiceProvider).requestSync(); };
        context.protector = &ref.read(secretProtectorProvider);
        return std::make_unique<UserRepository>(ref.watch(userDaoProvider), ref.watch(userServiceProvider), std::move(context));
    }};

#include "moc_user_providers.cpp"
