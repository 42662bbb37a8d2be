#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/brands/models/brand.h"

// The brands of the local table (brandListProvider) are dropped when no screen watches them.
ENTITY_PROVIDERS_EXTERN(LocalFirstRepository, Brand, brandDaoProvider, brandServiceProvider, brandRepositoryProvider, brandListProvider);
