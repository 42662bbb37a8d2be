/*
 * Defines the table of local sales, the parent that lines and payments point to by local_id. One
 * Table object holds the column list, and the schema code, the row's conversions and its hash all
 * work from it. Other code also names this table in literal SQL: the search triggers use local_id
 * and invoice_no, and the reset of synced sales uses needs_sync. Renaming one of those columns
 * here means changing that SQL as well.
 */
#include "features/sell/database/sells_table.h"

// Flags left absent on insert take the column defaults: a sale written without them gets is_synced
// 0 and needs_sync 1, so it counts as unsent and clearSyncedSales keeps it. A row that should go
// with the synced ones has to write needs_sync 0 itself. server_id is unique, which gives a server
// sale at most one local row; SQLite does not treat nulls as equal, so sales without a server id
// do not collide. contact_local_id declares a reference, while contact_server_id and
// return_parent_id are plain values that nothing here ties to an existing row.
const Table<SellDbEntity, SellsTableCompanion> sellsTable{
    QStringLiteral("sells_table"),
    {
        column("local_id", "localId", &SellDbEntity::localId, &SellsTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &SellDbEntity::serverId, &SellsTableCompanion::serverId, kUnique),
        column("invoice_no", "invoiceNo", &SellDbEntity::invoiceNo, &SellsTableCompanion::invoiceNo),
        column("contact_local_id", "contactLocalId", &SellDbEntity::contactLocalId, &SellsTableCompanion::contactLocalId).references(QStringLiteral("customers_table"), QStringLiteral("local_id"), QString()),
        column("contact_server_id", "contactServerId", &SellDbEntity::contactServerId, &SellsTableCompanion::contactServerId),
        column("location_id", "locationId", &SellDbEntity::locationId, &SellsTableCompanion::locationId),
        column("transaction_date", "transactionDate", &SellDbEntity::transactionDate, &SellsTableCompanion::transactionDate),
        column("status", "status", &SellDbEntity::status, &SellsTableCompanion::status),
        column("payment_status", "paymentStatus", &SellDbEntity::paymentStatus, &SellsTableCompanion::paymentStatus),
        column("type", "type", &SellDbEntity::type, &SellsTableCompanion::type),
        column("return_parent_id", "returnParentId", &SellDbEntity::returnParentId, &SellsTableCompanion::returnParentId),
        column("total_before_tax", "totalBeforeTax", &SellDbEntity::totalBeforeTax, &SellsTableCompanion::totalBeforeTax),
        column("discount_amount", "discountAmount", &SellDbEntity::discountAmount, &SellsTableCompanion::discountAmount),
        column("discount_type", "discountType", &SellDbEntity::discountType, &SellsTableCompanion::discountType),
        column("tax_amount", "taxAmount", &SellDbEntity::taxAmount, &SellsTableCompanion::taxAmount),
        column("tax_id", "taxId", &SellDbEntity::taxId, &SellsTableCompanion::taxId),
        column("shipping_charges", "shippingCharges", &SellDbEntity::shippingCharges, &SellsTableCompanion::shippingCharges),
        column("packing_charge", "packingCharge", &SellDbEntity::packingCharge, &SellsTableCompanion::packingCharge),
        column("round_off_amount", "roundOffAmount", &SellDbEntity::roundOffAmount, &SellsTableCompanion::roundOffAmount),
        column("final_total", "finalTotal", &SellDbEntity::finalTotal, &SellsTableCompanion::finalTotal),
        column("additional_notes", "additionalNotes", &SellDbEntity::additionalNotes, &SellsTableCompanion::additionalNotes),
        column("staff_note", "staffNote", &SellDbEntity::staffNote, &SellsTableCompanion::staffNote),
        column("shipping_details", "shippingDetails", &SellDbEntity::shippingDetails, &SellsTableCompanion::shippingDetails),
        column("shipping_address", "shippingAddress", &SellDbEntity::shippingAddress, &SellsTableCompanion::shippingAddress),
        column("shipping_status", "shippingStatus", &SellDbEntity::shippingStatus, &SellsTableCompanion::shippingStatus),
        column("delivered_to", "deliveredTo", &SellDbEntity::deliveredTo, &SellsTableCompanion::deliveredTo),
        column("invoice_url", "invoiceUrl", &SellDbEntity::invoiceUrl, &SellsTableCompanion::invoiceUrl),
        column("created_by", "createdBy", &SellDbEntity::createdBy, &SellsTableCompanion::createdBy),
        column("is_quotation", "isQuotation", &SellDbEntity::isQuotation, &SellsTableCompanion::isQuotation).withDefault(QStringLiteral("0")),
        column("is_synced", "isSynced", &SellDbEntity::isSynced, &SellsTableCompanion::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &SellDbEntity::needsSync, &SellsTableCompanion::needsSync).withDefault(QStringLiteral("1")),
        column("is_deleted_locally", "isDeletedLocally", &SellDbEntity::isDeletedLocally, &SellsTableCompanion::isDeletedLocally).withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &SellDbEntity::lastModifiedOffline, &SellsTableCompanion::lastModifiedOffline),
    }};

// Columns that are null in the row stay absent in the result, so writing it back cannot clear a
// value stored in the meantime. localId is carried along, so an insert made from the result asks
// for the same local id rather than a new one.
SellsTableCompanion SellDbEntity::toCompanion() const { return sellsTable.toCompanionWithoutNulls(*this); }
// The keys are the second name of each column entry, not the SQL name: final_total appears as
// finalTotal. Changing that name changes the JSON but not the database.
QJsonObject SellDbEntity::toJson() const { return sellsTable.json(*this); }
QString SellDbEntity::toString() const { return sellsTable.text(*this); }
// Uses the same column list as the conversions. A row that changes while it is a key in a hash
// container can no longer be found there, so change a copy instead.
size_t qHash(const SellDbEntity& row, size_t seed) { return sellsTable.hash(row, seed); }
QString SellsTableCompanion::toString() const { return sellsTable.text(*this); }
