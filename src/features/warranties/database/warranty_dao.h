#pragma once

#include "features/warranties/database/warranty_entity.h"

extern template class EntityDao<WarrantyEntity>; // compiled once, in warranty_sync_steps.cpp

// "warranties_table": the kit's reads and writes, nothing of its own.
class WarrantyDao : public EntityDao<WarrantyEntity>
{
public:
    using EntityDao::EntityDao;
};
