// What the contacts bring to the local database: the customers.

#include "core/database/schema_parts.h"
#include "features/contacts/database/customer_dao.h"
#include "features/contacts/database/customers_table.h"

// Binds each column to a field of the read entity and to one of the write companion. server_id is
// unique, yet SQLite accepts many nulls in such a column, so contacts not yet on the server can
// coexist. Defaults are SQL text, which is why the words carry their own single quotes. A row
// inserted without marks starts with is_synced 0 and needs_sync 1, so CustomerDao's selective
// clears leave it alone. A new column is merged by contactLinks in customer_dao.cpp unless listed
// there as kept, and the name search there spells its columns by hand.
const Table<CustomerDbEntity, CustomersTableCompanion> customersTable{
    QStringLiteral("customers_table"),
    {
        column("local_id", "localId", &CustomerDbEntity::localId, &CustomersTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &CustomerDbEntity::serverId, &CustomersTableCompanion::serverId, kUnique),
        column("name", "name", &CustomerDbEntity::name, &CustomersTableCompanion::name),
        column("type", "type", &CustomerDbEntity::type, &CustomersTableCompanion::type).withDefault(QStringLiteral("'customer'")),
        column("prefix", "prefix", &CustomerDbEntity::prefix, &CustomersTableCompanion::prefix),
        column("first_name", "firstName", &CustomerDbEntity::firstName, &CustomersTableCompanion::firstName),
        column("middle_name", "middleName", &CustomerDbEntity::middleName, &CustomersTableCompanion::middleName),
        column("last_name", "lastName", &CustomerDbEntity::lastName, &CustomersTableCompanion::lastName),
        column("email", "email", &CustomerDbEntity::email, &CustomersTableCompanion::email),
        column("contact_id_api", "contactIdApi", &CustomerDbEntity::contactIdApi, &CustomersTableCompanion::contactIdApi),
        column("contact_status", "contactStatus", &CustomerDbEntity::contactStatus, &CustomersTableCompanion::contactStatus).withDefault(QStringLiteral("'active'")),
        column("tax_number", "taxNumber", &CustomerDbEntity::taxNumber, &CustomersTableCompanion::taxNumber),
        column("mobile", "mobile", &CustomerDbEntity::mobile, &CustomersTableCompanion::mobile),
        column("landline", "landline", &CustomerDbEntity::landline, &CustomersTableCompanion::landline),
        column("alternate_number", "alternateNumber", &CustomerDbEntity::alternateNumber, &CustomersTableCompanion::alternateNumber),
        column("dob", "dob", &CustomerDbEntity::dob, &CustomersTableCompanion::dob),
        column("address_line1", "addressLine1", &CustomerDbEntity::addressLine1, &CustomersTableCompanion::addressLine1),
        column("address_line2", "addressLine2", &CustomerDbEntity::addressLine2, &CustomersTableCompanion::addressLine2),
        column("city", "city", &CustomerDbEntity::city, &CustomersTableCompanion::city),
        column("state", "state", &CustomerDbEntity::state, &CustomersTableCompanion::state),
        column("country", "country", &CustomerDbEntity::country, &CustomersTableCompanion::country),
        column("zip_code", "zipCode", &CustomerDbEntity::zipCode, &CustomersTableCompanion::zipCode),
        column("shipping_address", "shippingAddress", &CustomerDbEntity::shippingAddress, &CustomersTableCompanion::shippingAddress),
        column("supplier_business_name", "supplierBusinessName", &CustomerDbEntity::supplierBusinessName, &CustomersTableCompanion::supplierBusinessName),
        column("pay_term_number", "payTermNumber", &CustomerDbEntity::payTermNumber, &CustomersTableCompanion::payTermNumber),
        column("pay_term_type", "payTermType", &CustomerDbEntity::payTermType, &CustomersTableCompanion::payTermType),
        column("credit_limit", "creditLimit", &CustomerDbEntity::creditLimit, &CustomersTableCompanion::creditLimit),
        column("balance", "balance", &CustomerDbEntity::balance, &CustomersTableCompanion::balance),
        column("opening_balance", "openingBalance", &CustomerDbEntity::openingBalance, &CustomersTableCompanion::openingBalance),
        column("opening_balance_paid", "openingBalancePaid", &CustomerDbEntity::openingBalancePaid, &CustomersTableCompanion::openingBalancePaid),
        column("total_purchase", "totalPurchase", &CustomerDbEntity::totalPurchase, &CustomersTableCompanion::totalPurchase),
        column("purchase_paid", "purchasePaid", &CustomerDbEntity::purchasePaid, &CustomersTableCompanion::purchasePaid),
        column("customer_group_id", "customerGroupId", &CustomerDbEntity::customerGroupId, &CustomersTableCompanion::customerGroupId),
        column("location_id", "locationId", &CustomerDbEntity::locationId, &CustomersTableCompanion::locationId),
        column("position", "position", &CustomerDbEntity::position, &CustomersTableCompanion::position),
        column("created_by", "createdBy", &CustomerDbEntity::createdBy, &CustomersTableCompanion::createdBy),
        column("total_rp", "totalRp", &CustomerDbEntity::totalRp, &CustomersTableCompanion::totalRp),
        column("total_rp_used", "totalRpUsed", &CustomerDbEntity::totalRpUsed, &CustomersTableCompanion::totalRpUsed),
        column("total_rp_expired", "totalRpExpired", &CustomerDbEntity::totalRpExpired, &CustomersTableCompanion::totalRpExpired),
        column("is_default", "isDefault", &CustomerDbEntity::isDefault, &CustomersTableCompanion::isDefault).withDefault(QStringLiteral("0")),
        column("purchase_due", "purchaseDue", &CustomerDbEntity::purchaseDue, &CustomersTableCompanion::purchaseDue),
        column("sell_due", "sellDue", &CustomerDbEntity::sellDue, &CustomersTableCompanion::sellDue),
        column("purchase_return_due", "purchaseReturnDue", &CustomerDbEntity::purchaseReturnDue, &CustomersTableCompanion::purchaseReturnDue),
        column("sell_return_due", "sellReturnDue", &CustomerDbEntity::sellReturnDue, &CustomersTableCompanion::sellReturnDue),
        column("is_synced", "isSynced", &CustomerDbEntity::isSynced, &CustomersTableCompanion::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &CustomerDbEntity::needsSync, &CustomersTableCompanion::needsSync).withDefault(QStringLiteral("1")),
        column("is_deleted_locally", "isDeletedLocally", &CustomerDbEntity::isDeletedLocally, &CustomersTableCompanion::isDeletedLocally).withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &CustomerDbEntity::lastModifiedOffline, &CustomersTableCompanion::lastModifiedOffline),
    }};

// Registers the table, its index, a clean-up on open and its part in a reset. The clean-up passes
// an empty id set, so it judges rows by their stored type "lead" alone, not by what the server now
// lists as leads. It spares rows with needs_sync set and rows that unsent sales refer to, so a
// lead held back on one open can go on a later one, once its sale has been sent. With no matching
// row it ends after a count, which keeps an ordinary open cheap.
POS_SCHEMA(feature_contacts)
{
    // The table has to exist before the two steps below, since the index is built on it and the
    // clean-up queries it. The definition is passed as the shared customersTable object, the same
    // one CustomerDao builds its queries from, so schema and queries take their column names from
    // one place.
    parts.table(4, customersTable);
    // The customers' index by type and name, made on every open when missing.
    parts.onOpenSql(20, kCustomersTypeNameIndexSql);
    // Leads are kept on the server only; an older run stored them here with
    // their mobile numbers in clear. After the sales tables, whose unsent
    // sales may still point to such a row.
    parts.onOpen(340, QStringLiteral("drop leads kept by an older run"),
                 [](Connection& c) { CustomerDao::deleteStoredLeadsIn(c, {}); });
    // Only the table's name is handed over, with no condition on its rows. Contacts with unsent
    // changes are therefore not singled out here, in contrast to clearCustomersKeepingUnsent,
    // which spares them and the contacts of unsent sales. Taking the name from customersTable
    // keeps this line right if the table is renamed.
    parts.clearOnReset(ResetPhase::BeforeSales, 60, customersTable.name());
}
