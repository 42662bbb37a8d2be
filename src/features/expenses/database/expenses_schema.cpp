// What the expenses bring to the local database: the expenses and their categories.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/expenses/database/expense_categories_table.h"
#include "features/expenses/database/expenses_table.h"

namespace expenses_detail {
// Each line ties a column to the member that holds it in the row struct (ER) and in the companion
// (EC), so a new field has to be added in all three places. The defaults are SQL text, which is
// why expense stands in quotes of its own. A row inserted without its flags counts as not synced,
// needing sync and not deleted, so code storing a downloaded copy has to set needs_sync and
// is_synced itself. Many unsent expenses can sit side by side although server_id is unique, since
// NULLs do not collide there.
const Table<ExpenseDbEntity, ExpensesTableCompanion> table{
    QStringLiteral("expenses_table"),
    {
        column("local_id", "localId", &ER::localId, &EC::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &ER::serverId, &EC::serverId, kUnique),
        column("business_id", "businessId", &ER::businessId, &EC::businessId),
        column("location_id", "locationId", &ER::locationId, &EC::locationId),
        column("payment_status", "paymentStatus", &ER::paymentStatus, &EC::paymentStatus),
        column("ref_no", "refNo", &ER::refNo, &EC::refNo),
        column("transaction_date", "transactionDate", &ER::transactionDate, &EC::transactionDate),
        column("total_before_tax", "totalBeforeTax", &ER::totalBeforeTax, &EC::totalBeforeTax),
        column("tax_id", "taxId", &ER::taxId, &EC::taxId),
        column("tax_amount", "taxAmount", &ER::taxAmount, &EC::taxAmount),
        column("final_total", "finalTotal", &ER::finalTotal, &EC::finalTotal),
        column("expense_category_id", "expenseCategoryId", &ER::expenseCategoryId, &EC::expenseCategoryId),
        column("expense_sub_category_id", "expenseSubCategoryId", &ER::expenseSubCategoryId, &EC::expenseSubCategoryId),
        column("contact_id", "contactId", &ER::contactId, &EC::contactId),
        column("type", "type", &ER::type, &EC::type).withDefault(QStringLiteral("'expense'")),
        column("document", "document", &ER::document, &EC::document),
        column("created_by", "createdBy", &ER::createdBy, &EC::createdBy),
        column("additional_notes", "additionalNotes", &ER::additionalNotes, &EC::additionalNotes),
        column("expense_for", "expenseFor", &ER::expenseFor, &EC::expenseFor),
        column("is_recurring", "isRecurring", &ER::isRecurring, &EC::isRecurring).withDefault(QStringLiteral("0")),
        column("recur_interval", "recurInterval", &ER::recurInterval, &EC::recurInterval),
        column("recur_interval_type", "recurIntervalType", &ER::recurIntervalType, &EC::recurIntervalType),
        column("recur_repetitions", "recurRepetitions", &ER::recurRepetitions, &EC::recurRepetitions),
        column("subscription_repeat_on", "subscriptionRepeatOn", &ER::subscriptionRepeatOn, &EC::subscriptionRepeatOn),
        column("recur_parent_id", "recurParentId", &ER::recurParentId, &EC::recurParentId),
        column("is_synced", "isSynced", &ER::isSynced, &EC::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &ER::needsSync, &EC::needsSync).withDefault(QStringLiteral("1")),
        column("is_deleted_locally", "isDeletedLocally", &ER::isDeletedLocally, &EC::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &ER::lastModifiedOffline, &EC::lastModifiedOffline),
    }};
} // namespace expenses_detail

// The table was laid out before the kit: stored files have its local-first
// columns between the category's own fields and the server's.
#define EXPENSE_CATEGORY_COLUMNS(BOTH, ROW, MODEL, LOCAL)                                                              \
    EXPENSE_CATEGORY_OWN_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                               \
    ENTITY_KIT_LOCAL_FIRST_COLUMNS()                                                                                   \
    EXPENSE_CATEGORY_SERVER_FIELDS(BOTH, ROW, MODEL, LOCAL)
// The column list is handed over by name, so EXPENSE_CATEGORY_COLUMNS has to be defined above this
// line. The order in that list is the order stored files already have; moving a part of it would
// make new files differ from old ones.
ENTITY_KIT_TABLE(expenseCategoriesTable, ExpenseCategoryDbEntity, ExpenseCategoriesTableCompanion, "expense_categories",
                 EXPENSE_CATEGORY_COLUMNS, ENTITY_KIT_NO_COLUMNS)

POS_SCHEMA(feature_expenses)
{
    parts.table(13, expensesTable);
    parts.table(32, expenseCategoriesTable);
    // The open step below walks the same list, so an index added to kExpenseIndexes reaches both
    // paths.
    parts.indexes(50, kExpenseIndexes);
    // Files written at this version before the tables were registered lack
    // them; they are made here with their indexes.
    parts.onOpen(250, QStringLiteral("expense tables"), [](Connection& c) {
        // Tables come before the indexes, because an index can only be made on a table that
        // exists.
        c.executeScript(expensesTable.createSql());
        c.executeScript(expenseCategoriesTable.createSql());
        // The stored statements have no IF NOT EXISTS, so it is put in here, which lets the step
        // run on a file that already has the index: "CREATE INDEX expense_date_idx ON ..." becomes
        // "CREATE INDEX IF NOT EXISTS expense_date_idx ON ...". The match is case-sensitive and
        // the index names are lower case, so just the keyword is hit. The copy is needed because
        // replace changes the string in place and the list is const.
        for (const auto& [name, sql] : kExpenseIndexes)
            c.execute(QString(sql).replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS ")));
    });
    // The name comes from the table object, so the reset cannot drift from the name the table is
    // created under.
    parts.clearOnReset(ResetPhase::AfterSales, 30, expensesTable.name());
    parts.clearOnReset(ResetPhase::AfterSales, 130, expenseCategoriesTable.name());
}
