#pragma once

#include "features/brands/database/brand_entity.h"

extern template class EntityService<BrandEntity>; // compiled once, in brand_sync_steps.cpp

// "/brands" on the server; only the repository's download and the sync handler call it.
class BrandService : public EntityService<BrandEntity>
{
public:
    using EntityService::EntityService;
};
