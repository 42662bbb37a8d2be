#pragma once

#include "core/entity/server_first_repository.h"
#include "features/customer_groups/database/customer_group_entity.h"

// "/customer-groups" on the server: a group the server does not have (404) is
// a NotFoundException, one still given to contacts (409) a RefusedException.
// CustomerGroupRepository is the one way to the customer groups (see
// ServerFirstRepository): the group screens, the contacts and the point of
// sale read the local table, which works offline. The kit's classes for
// customer groups are compiled once, in customer_group_providers.cpp.
ENTITY_KIT_NAMES(CustomerGroup, ServerFirstRepository);
