#pragma once

#include "features/brands/database/brand_entity.h"

// "/brands" on the server; only the repository's download and the sync handler call it.
class BrandService : public EntityService<BrandEntity>
{
public:
    using EntityService::EntityService;
};
