// What the expenses bring to the local database: the expenses and their categories.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/expenses/database/expense_categories_table.h"
#include "features/expenses/database/expenses_table.h"

POS_SCHEMA(feature_expenses)
{
    parts.table(13, expensesTable);
    parts.table(32, expenseCategoriesTable);
    parts.indexes(50, kExpenseIndexes);
    // Files written at this version before the tables were registered lack
    // them; they are made here with their indexes.
    parts.onOpen(250, QStringLiteral("expense tables"), [](Connection& c) {
        c.executeScript(expensesTable.createSql());
        c.executeScript(expenseCategoriesTable.createSql());
        for (const auto& [name, sql] : kExpenseIndexes)
            c.execute(QString(sql).replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS ")));
    });
    parts.clearOnReset(ResetPhase::AfterSales, 30, expensesTable.name());
    parts.clearOnReset(ResetPhase::AfterSales, 130, expenseCategoriesTable.name());
}
