#pragma once

#include "features/warranties/database/warranty_entity.h"

// "warranties_table": the kit's reads and writes, nothing of its own.
class WarrantyDao : public EntityDao<WarrantyEntity>
{
public:
    using EntityDao::EntityDao;
};
