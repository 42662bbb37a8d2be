/*
 * Defines the providers that wire the brand DAO, service, local-first repository and list.
 */
#include "features/brands/providers/brand_providers.h"

#include "features/brands/repositories/brand_repository.h"
#include "core/entity/entity_providers.h"

ENTITY_PROVIDERS(localFirst, brandDaoProvider, brandServiceProvider, brandRepositoryProvider, brandListProvider);
