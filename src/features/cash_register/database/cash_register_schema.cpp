// What the cash registers bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/cash_register/database/cash_register_tables.h"

POS_SCHEMA(feature_cash_register)
{
    parts.table(6, cashRegisterDetailsTable);
    parts.table(11, cashRegistersTable);
    // Files written at this version before the tables were registered lack them.
    parts.onOpen(280, QStringLiteral("cash register tables"), [](Connection& c) {
        c.executeScript(cashRegisterDetailsTable.createSql());
        c.executeScript(cashRegistersTable.createSql());
    });
    parts.clearOnReset(ResetPhase::AfterUsers, 10, cashRegistersTable.name());
    parts.clearOnReset(ResetPhase::AfterUsers, 20, cashRegisterDetailsTable.name());
}
