#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/brands/models/brand.h"

struct BrandEntity;

extern const MemberProvider<EntityDao<BrandEntity>> brandDaoProvider;
extern const Provider<EntityService<BrandEntity>> brandServiceProvider;
extern const Provider<LocalFirstRepository<BrandEntity>> brandRepositoryProvider;
// The brands of the local table; dropped when no screen watches it.
extern const Provider<FetchNotifier<QList<Brand>>> brandListProvider;
