#pragma once

#include "features/warranties/database/warranty_entity.h"

extern template class EntityService<WarrantyEntity>; // compiled once, in warranty_sync_steps.cpp

// "/warranties" on the server; only the repository's download and the sync handler call it.
class WarrantyService : public EntityService<WarrantyEntity>
{
public:
    using EntityService::EntityService;
};
