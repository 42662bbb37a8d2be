#include "core/entity/entity_schema.h"

#include "core/database/connection.h"
#include "core/entity/entity_table.h"

namespace entity_kit {

void addMasterDataTable(SchemaParts& parts, const TableBase& table, const MasterDataTableParts& at)
{
    parts.table(at.place, table);
    if (at.index)
        parts.index(at.indexOrder, QString::fromLatin1(at.index), entityServerIdIndexSql(at.index, table));
    // Files written at this version before the table was registered lack it;
    // the other tables of the hook share it, and a unique index follows with
    // the missing named indexes.
    const TableBase* t = &table;
    if (at.openShare > 0)
        parts.onOpen({at.openVersion, at.openShare}, QString::fromLatin1(at.openHook),
                     [t](Connection& c) { c.executeScript(t->createSql()); });
    parts.clearOnReset(ResetPhase::AfterSales, at.resetOrder, table.name(), at.resetCondition);
}

} // namespace entity_kit
