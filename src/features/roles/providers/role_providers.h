#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/roles/models/role.h"

#include <QList>

#include <optional>

class PermissionDao;
class RoleDao;
class RoleRepository;
class RoleService;

extern const MemberProvider<RoleDao> roleDaoProvider;
extern const MemberProvider<PermissionDao> permissionDaoProvider;
extern const Provider<RoleService> roleServiceProvider;
// Kept for the run.
extern const Provider<RoleRepository> roleRepositoryProvider;

// The roles of the business by display name (downloaded first while
// connected); dropped when no screen watches it. The users' form offers these.
extern const Provider<FetchNotifier<QList<Role>>> roleListProvider;

// The role form's data for a role id, or none for a new role; dropped when no form watches it.
extern const ProviderFamily<FetchNotifier<RoleFormData>, std::optional<qint64>> roleFormDataProvider;

// A business location as the role form offers its grant ("location.<id>").
struct RoleLocation {
    int id = 0;
    std::optional<QString> name;
    bool operator==(const RoleLocation&) const = default;
};

// The business locations stored here; dropped when no form watches it.
extern const Provider<FetchNotifier<QList<RoleLocation>>> businessLocationsForRolesProvider;
