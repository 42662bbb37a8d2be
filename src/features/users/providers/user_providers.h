#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "core/providers/task_scope.h"
#include "features/users/database/user_dao.h"
#include "features/users/repositories/user_repository.h"
#include "features/users/service/user_service.h"

#include <QMap>

extern const MemberProvider<UserDao> userDaoProvider;

extern const Provider<UserService> userServiceProvider;

// The business's users over the DAO and the server, with the connectivity,
// the signed-in user and the sync service read when a call runs.
extern const Provider<UserRepository> userRepositoryProvider;

// One delivery of the stored users. Users compare by id alone, so each
// delivery is told apart by its number: an edited name must reach the list.
struct UserRows {
    QList<User> users;
    quint64 delivery = 0;
    bool operator==(const UserRows&) const = default;
};

// The stored users not deleted here, again after every change of the table;
// each creation starts a download of the server's users behind it.
class UserListNotifier : public AsyncNotifier<UserRows>
{
    Q_OBJECT
public:
    UserListNotifier(UserRepository& repository, std::optional<bool> serviceStaff);

private:
    quint64 deliveries_ = 0;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};

// Only the service staff while true; every user while unset or false.
extern const Provider<ValueNotifier<std::optional<bool>>> serviceStaffFilterProvider;
extern const Provider<UserListNotifier> filteredUserListProvider;
// Role id to display name, from the local roles: the server id, and the
// negated local id a user not sent yet may name its role by; read once.
extern const Provider<FetchNotifier<QMap<qint64, QString>>> rolesMapProvider;
