#include "core/entity/entity_schema.h"

#include "core/database/connection.h"
#include "core/entity/entity_table.h"

namespace entity_kit {

void addMasterDataTable(SchemaParts& parts, const TableBase& table, const MasterDataTableParts& at)
{
    parts.table(at.place, table);
    parts.index(at.indexOrder, QString::fromLatin1(at.index), entityServerIdIndexSql(at.index, table));
    // Files written at this version before the master-data tables were
    // registered lack them; the other master-data tables share the hook, and
    // the unique index follows with the missing named indexes.
    const TableBase* t = &table;
    parts.onOpen({260, at.openShare}, QStringLiteral("master-data tables"), [t](Connection& c) { c.executeScript(t->createSql()); });
    parts.clearOnReset(ResetPhase::AfterSales, at.resetOrder, table.name(), at.resetCondition);
}

} // namespace entity_kit
