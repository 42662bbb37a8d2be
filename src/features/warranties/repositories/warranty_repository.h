#pragma once

#include "features/warranties/database/warranty_dao.h"
#include "features/warranties/service/warranty_service.h"

// The one way to the warranties (see LocalFirstRepository).
class WarrantyRepository : public LocalFirstRepository<WarrantyEntity>
{
public:
    using LocalFirstRepository::LocalFirstRepository;
};
