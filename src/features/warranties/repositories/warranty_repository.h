#pragma once

#include "features/warranties/database/warranty_dao.h"
#include "features/warranties/service/warranty_service.h"

extern template class LocalFirstRepository<WarrantyEntity>; // compiled once, in warranty_sync_steps.cpp

// The one way to the warranties (see LocalFirstRepository).
class WarrantyRepository : public LocalFirstRepository<WarrantyEntity>
{
public:
    using LocalFirstRepository::LocalFirstRepository;
};
