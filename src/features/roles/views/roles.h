#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "features/roles/models/role.h"

class FeatureRegistry;

// "Manage Roles" (pane "roles_list"): the roles of the local table
// (downloaded first while connected), with Add, Edit and Delete by the
// user's role rights; default roles other than a cashier role cannot be
// changed. Its form is a page of its own (the permissions and the locations).
CatalogueList<Role> roleList();
using RoleListScreen = CatalogueListScreen<Role>;
extern template class CatalogueListScreen<Role>;

// The screen, its pane entry and the texts of its queued operations.
void registerRoles(FeatureRegistry& features);
