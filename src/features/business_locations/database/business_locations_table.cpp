/*
 * Describes the stored locations once for all database code: each entry ties an SQL column to a
 * member of the row struct, used for reading, and to the matching member of the companion, used
 * for writing. LocationDao passes member pointers to col() to build its conditions, so column
 * names are not spelled again in its queries. The upgrade function at the end takes the table name
 * and the SQL of the added column from the same description.
 */
#include "features/business_locations/database/business_locations_table.h"

#include "core/database/connection.h"

// A new column needs a member in both structs and an entry here that points at the two. The SQL
// name and the camelCase name are separate texts and can differ by more than style:
// default_payment_accounts goes with defaultPaymentAccountsJson, which holds the accounts as JSON
// text. The two bool columns default to "1", in step with the `true` their members start from in
// the row struct; change one and the other has to follow.
const Table<BusinessLocationDbEntity, BusinessLocationsTableCompanion> businessLocationsTable{
    QStringLiteral("business_locations"),
    {
        column("id", "id", &BusinessLocationDbEntity::id, &BusinessLocationsTableCompanion::id, kPrimaryKey | kUnique),
        column("business_id", "businessId", &BusinessLocationDbEntity::businessId, &BusinessLocationsTableCompanion::businessId),
        column("location_id_api", "locationIdApi", &BusinessLocationDbEntity::locationIdApi,
               &BusinessLocationsTableCompanion::locationIdApi),
        column("name", "name", &BusinessLocationDbEntity::name, &BusinessLocationsTableCompanion::name),
        column("landmark", "landmark", &BusinessLocationDbEntity::landmark, &BusinessLocationsTableCompanion::landmark),
        column("country", "country", &BusinessLocationDbEntity::country, &BusinessLocationsTableCompanion::country),
        column("state", "state", &BusinessLocationDbEntity::state, &BusinessLocationsTableCompanion::state),
        column("city", "city", &BusinessLocationDbEntity::city, &BusinessLocationsTableCompanion::city),
        column("zip_code", "zipCode", &BusinessLocationDbEntity::zipCode, &BusinessLocationsTableCompanion::zipCode),
        column("invoice_scheme_id", "invoiceSchemeId", &BusinessLocationDbEntity::invoiceSchemeId,
               &BusinessLocationsTableCompanion::invoiceSchemeId),
        column("invoice_layout_id", "invoiceLayoutId", &BusinessLocationDbEntity::invoiceLayoutId,
               &BusinessLocationsTableCompanion::invoiceLayoutId),
        column("selling_price_group_id", "sellingPriceGroupId", &BusinessLocationDbEntity::sellingPriceGroupId,
               &BusinessLocationsTableCompanion::sellingPriceGroupId),
        column("print_receipt_on_invoice", "printReceiptOnInvoice", &BusinessLocationDbEntity::printReceiptOnInvoice,
               &BusinessLocationsTableCompanion::printReceiptOnInvoice)
            .withDefault(QStringLiteral("1")),
        column("receipt_printer_type", "receiptPrinterType", &BusinessLocationDbEntity::receiptPrinterType,
               &BusinessLocationsTableCompanion::receiptPrinterType),
        column("printer_id", "printerId", &BusinessLocationDbEntity::printerId, &BusinessLocationsTableCompanion::printerId),
        column("mobile", "mobile", &BusinessLocationDbEntity::mobile, &BusinessLocationsTableCompanion::mobile),
        column("alternate_number", "alternateNumber", &BusinessLocationDbEntity::alternateNumber,
               &BusinessLocationsTableCompanion::alternateNumber),
        column("email", "email", &BusinessLocationDbEntity::email, &BusinessLocationsTableCompanion::email),
        column("website", "website", &BusinessLocationDbEntity::website, &BusinessLocationsTableCompanion::website),
        column("custom_field1", "customField1", &BusinessLocationDbEntity::customField1,
               &BusinessLocationsTableCompanion::customField1),
        column("custom_field2", "customField2", &BusinessLocationDbEntity::customField2,
               &BusinessLocationsTableCompanion::customField2),
        column("custom_field3", "customField3", &BusinessLocationDbEntity::customField3,
               &BusinessLocationsTableCompanion::customField3),
        column("custom_field4", "customField4", &BusinessLocationDbEntity::customField4,
               &BusinessLocationsTableCompanion::customField4),
        column("default_payment_accounts", "defaultPaymentAccountsJson", &BusinessLocationDbEntity::defaultPaymentAccountsJson,
               &BusinessLocationsTableCompanion::defaultPaymentAccountsJson),
        column("payment_methods", "paymentMethodsJson", &BusinessLocationDbEntity::paymentMethodsJson,
               &BusinessLocationsTableCompanion::paymentMethodsJson),
        column("last_refreshed", "lastRefreshed", &BusinessLocationDbEntity::lastRefreshed,
               &BusinessLocationsTableCompanion::lastRefreshed),
        column("is_active", "isActive", &BusinessLocationDbEntity::isActive, &BusinessLocationsTableCompanion::isActive)
            .withDefault(QStringLiteral("1")),
    }};

// Can run on each open, since it looks at the table first and changes nothing once the column is
// there. It takes care of is_active alone, so an entry added above for another column is not
// brought to existing tables by this function.
void ensureBusinessLocationColumns(Connection& c)
{
    // A column cannot be added to a table that does not exist, so such a database is left alone.
    if (!c.tableExists(businessLocationsTable.name()))
        return;
    // Adding a column twice is an SQL error, hence the look at the present names. A table with
    // only id and name gets is_active on the first run, and the next run finds it and skips the
    // statement. Stored rows take the default from the description above, which is how they come
    // to count as active.
    if (!c.columnNames(businessLocationsTable.name()).contains(QStringLiteral("is_active")))
        c.execute(businessLocationsTable.addColumnSql(QStringLiteral("is_active")));
}
