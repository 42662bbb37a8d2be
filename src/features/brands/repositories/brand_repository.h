#pragma once

#include "features/brands/database/brand_dao.h"
#include "features/brands/service/brand_service.h"

// The one way to the brands (see LocalFirstRepository).
class BrandRepository : public LocalFirstRepository<BrandEntity>
{
public:
    using LocalFirstRepository::LocalFirstRepository;
};
