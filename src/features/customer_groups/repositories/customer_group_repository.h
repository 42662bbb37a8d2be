#pragma once

#include "core/entity/server_first_repository.h"
#include "features/customer_groups/database/customer_group_entity.h"

// The kit's classes for customer groups, compiled once, in customer_group_providers.cpp.
ENTITY_KIT_SERVER_FIRST_EXTERN(CustomerGroupEntity)

// "/customer-groups" on the server: a group the server does not have (404) is
// a NotFoundException, one still given to contacts (409) a RefusedException.
using CustomerGroupService = EntityService<CustomerGroupEntity>;
using CustomerGroupDao = EntityDao<CustomerGroupEntity>;
// The one way to the customer groups (see ServerFirstRepository): the group
// screens, the contacts and the point of sale read the local table, which
// works offline.
using CustomerGroupRepository = ServerFirstRepository<CustomerGroupEntity>;
