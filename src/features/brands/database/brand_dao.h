#pragma once

#include "features/brands/database/brand_entity.h"

extern template class EntityDao<BrandEntity>; // compiled once, in brand_sync_steps.cpp

// "brands_table": the kit's reads and writes, nothing of its own.
class BrandDao : public EntityDao<BrandEntity>
{
public:
    using EntityDao::EntityDao;
};
