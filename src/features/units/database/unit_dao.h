#pragma once

#include "features/units/database/unit_entity.h"

extern template class EntityDao<UnitEntity>; // compiled once, in unit_sync_steps.cpp

// "units_table": the kit's reads and writes, and the product catalogue's lookup.
class UnitDao : public EntityDao<UnitEntity>
{
public:
    using EntityDao::EntityDao;

    // The rows of these server ids, on a connection already on the worker.
    static QList<UnitDbEntity> unitsByServerIds(Connection& c, const QList<qint64>& serverIds)
    {
        return byServerIdsIn(c, serverIds);
    }
};
