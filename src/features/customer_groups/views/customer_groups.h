#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "features/customer_groups/models/customer_group.h"

// The derived texts of a group that the table shows, filters and exports.
namespace customer_group_text {
bool isPercent(const CustomerGroup& g);
QString percent(const CustomerGroup& g);    // "12.50" for a percentage group, else empty
QString priceGroup(const CustomerGroup& g); // the selling price group's name of another group
} // namespace customer_group_text

class FeatureRegistry;

// "Manage Customer Groups" (pane "customer_groups"): the groups of the local
// table (refreshed from the server when connected), searched, sorted and
// paged here, with add, edit and delete as the user's permissions allow. A
// group's form gives it a name and a percentage; a save goes to the server
// first and says what became of it.
CatalogueList<CustomerGroup> customerGroupList();
using CustomerGroupListScreen = CatalogueListScreen<CustomerGroup>;
extern template class CatalogueListScreen<CustomerGroup>;

// The screen, its pane entry and the texts of its queued operations.
void registerCustomerGroups(FeatureRegistry& features);
