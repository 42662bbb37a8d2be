// What the purchases bring to the local database: the purchases and their lines.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/purchases/database/purchase_lines_table.h"
#include "features/purchases/database/purchases_table.h"

// Each entry ties one SQL column to its property name, its DbPurchase member and its companion
// member, so a field added to the structs needs an entry here too. Files already made need a step
// like ensurePurchaseColumns for it, as payment_lines has. Defaults are SQL text, which is why
// 'purchase' carries its own single quotes. PurchasesTableCompanion::insert leaves type and the
// three sync and deletion flags absent, and the defaults fill them. server_id and local_id are
// unique, yet SQLite lets many rows hold NULL there, so purchases without a server id can stand
// side by side.
const Table<DbPurchase, PurchasesTableCompanion> purchasesTable{
    QStringLiteral("purchases_table"),
    {
        column("id", "id", &DbPurchase::id, &PurchasesTableCompanion::id, kPrimaryKeyAuto),
        column("business_id", "businessId", &DbPurchase::businessId, &PurchasesTableCompanion::businessId),
        column("location_id", "locationId", &DbPurchase::locationId, &PurchasesTableCompanion::locationId),
        column("contact_id", "contactId", &DbPurchase::contactId, &PurchasesTableCompanion::contactId),
        column("type", "type", &DbPurchase::type, &PurchasesTableCompanion::type).withDefault(QStringLiteral("'purchase'")),
        column("status", "status", &DbPurchase::status, &PurchasesTableCompanion::status),
        column("payment_status", "paymentStatus", &DbPurchase::paymentStatus, &PurchasesTableCompanion::paymentStatus),
        column("transaction_date", "transactionDate", &DbPurchase::transactionDate, &PurchasesTableCompanion::transactionDate),
        column("ref_no", "refNo", &DbPurchase::refNo, &PurchasesTableCompanion::refNo),
        column("tax_id", "taxId", &DbPurchase::taxId, &PurchasesTableCompanion::taxId),
        column("discount_type", "discountType", &DbPurchase::discountType, &PurchasesTableCompanion::discountType),
        column("discount_amount", "discountAmount", &DbPurchase::discountAmount, &PurchasesTableCompanion::discountAmount),
        column("shipping_details", "shippingDetails", &DbPurchase::shippingDetails, &PurchasesTableCompanion::shippingDetails),
        column("shipping_charges", "shippingCharges", &DbPurchase::shippingCharges, &PurchasesTableCompanion::shippingCharges),
        column("additional_notes", "additionalNotes", &DbPurchase::additionalNotes, &PurchasesTableCompanion::additionalNotes),
        column("exchange_rate", "exchangeRate", &DbPurchase::exchangeRate, &PurchasesTableCompanion::exchangeRate),
        column("created_by", "createdBy", &DbPurchase::createdBy, &PurchasesTableCompanion::createdBy),
        column("pay_term_number", "payTermNumber", &DbPurchase::payTermNumber, &PurchasesTableCompanion::payTermNumber),
        column("pay_term_type", "payTermType", &DbPurchase::payTermType, &PurchasesTableCompanion::payTermType),
        column("document", "document", &DbPurchase::document, &PurchasesTableCompanion::document),
        column("custom_field1", "customField1", &DbPurchase::customField1, &PurchasesTableCompanion::customField1),
        column("custom_field2", "customField2", &DbPurchase::customField2, &PurchasesTableCompanion::customField2),
        column("custom_field3", "customField3", &DbPurchase::customField3, &PurchasesTableCompanion::customField3),
        column("custom_field4", "customField4", &DbPurchase::customField4, &PurchasesTableCompanion::customField4),
        column("total_before_tax", "totalBeforeTax", &DbPurchase::totalBeforeTax, &PurchasesTableCompanion::totalBeforeTax),
        column("tax_amount", "taxAmount", &DbPurchase::taxAmount, &PurchasesTableCompanion::taxAmount),
        column("final_total", "finalTotal", &DbPurchase::finalTotal, &PurchasesTableCompanion::finalTotal),
        column("server_id", "serverId", &DbPurchase::serverId, &PurchasesTableCompanion::serverId, kUnique),
        column("local_id", "localId", &DbPurchase::localId, &PurchasesTableCompanion::localId, kUnique),
        column("is_synced", "isSynced", &DbPurchase::isSynced, &PurchasesTableCompanion::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &DbPurchase::needsSync, &PurchasesTableCompanion::needsSync).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &DbPurchase::isDeletedLocally, &PurchasesTableCompanion::isDeletedLocally).withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &DbPurchase::lastModifiedOffline, &PurchasesTableCompanion::lastModifiedOffline),
        column("return_parent_id", "returnParentId", &DbPurchase::returnParentId, &PurchasesTableCompanion::returnParentId),
        column("payment_lines", "paymentLines", &DbPurchase::paymentLines, &PurchasesTableCompanion::paymentLines),
    }};

// transaction_id holds the row id of the purchase but declares no reference, so the database
// neither checks it nor removes lines with their purchase; code that deletes a purchase has to
// deal with its lines itself. product_local_id is the one declared reference. quantity counts in
// the line's sub-unit: 2 with a sub-unit multiplier of 12 means 24 base units of stock. The sold,
// adjusted and returned quantities, the discount and the item tax start at 0.0 when an insert
// leaves them out.
const Table<DbPurchaseLine, PurchaseLinesTableCompanion> purchaseLinesTable{
    QStringLiteral("purchase_lines_table"),
    {
        column("id", "id", &DbPurchaseLine::id, &PurchaseLinesTableCompanion::id, kPrimaryKeyAuto),
        column("transaction_id", "transactionId", &DbPurchaseLine::transactionId, &PurchaseLinesTableCompanion::transactionId),
        column("product_local_id", "productLocalId", &DbPurchaseLine::productLocalId, &PurchaseLinesTableCompanion::productLocalId).references(QStringLiteral("products_table"), QStringLiteral("local_id")),
        column("variation_id", "variationId", &DbPurchaseLine::variationId, &PurchaseLinesTableCompanion::variationId),
        column("quantity", "quantity", &DbPurchaseLine::quantity, &PurchaseLinesTableCompanion::quantity),
        column("pp_without_discount", "ppWithoutDiscount", &DbPurchaseLine::ppWithoutDiscount, &PurchaseLinesTableCompanion::ppWithoutDiscount),
        column("discount_percent", "discountPercent", &DbPurchaseLine::discountPercent, &PurchaseLinesTableCompanion::discountPercent).withDefault(QStringLiteral("0.0")),
        column("purchase_price", "purchasePrice", &DbPurchaseLine::purchasePrice, &PurchaseLinesTableCompanion::purchasePrice),
        column("purchase_price_inc_tax", "purchasePriceIncTax", &DbPurchaseLine::purchasePriceIncTax, &PurchaseLinesTableCompanion::purchasePriceIncTax),
        column("item_tax", "itemTax", &DbPurchaseLine::itemTax, &PurchaseLinesTableCompanion::itemTax).withDefault(QStringLiteral("0.0")),
        column("tax_id", "taxId", &DbPurchaseLine::taxId, &PurchaseLinesTableCompanion::taxId),
        column("lot_number", "lotNumber", &DbPurchaseLine::lotNumber, &PurchaseLinesTableCompanion::lotNumber),
        column("mfg_date", "mfgDate", &DbPurchaseLine::mfgDate, &PurchaseLinesTableCompanion::mfgDate),
        column("exp_date", "expDate", &DbPurchaseLine::expDate, &PurchaseLinesTableCompanion::expDate),
        column("sub_unit_id", "subUnitId", &DbPurchaseLine::subUnitId, &PurchaseLinesTableCompanion::subUnitId),
        column("secondary_unit_quantity", "secondaryUnitQuantity", &DbPurchaseLine::secondaryUnitQuantity, &PurchaseLinesTableCompanion::secondaryUnitQuantity),
        column("purchase_order_line_id", "purchaseOrderLineId", &DbPurchaseLine::purchaseOrderLineId, &PurchaseLinesTableCompanion::purchaseOrderLineId),
        column("purchase_requisition_line_id", "purchaseRequisitionLineId", &DbPurchaseLine::purchaseRequisitionLineId, &PurchaseLinesTableCompanion::purchaseRequisitionLineId),
        column("quantity_sold", "quantitySold", &DbPurchaseLine::quantitySold, &PurchaseLinesTableCompanion::quantitySold).withDefault(QStringLiteral("0.0")),
        column("quantity_adjusted", "quantityAdjusted", &DbPurchaseLine::quantityAdjusted, &PurchaseLinesTableCompanion::quantityAdjusted).withDefault(QStringLiteral("0.0")),
        column("quantity_returned", "quantityReturned", &DbPurchaseLine::quantityReturned, &PurchaseLinesTableCompanion::quantityReturned).withDefault(QStringLiteral("0.0")),
    }};

// The body only registers work with parts: the tables, their indexes, the steps for opening a file
// and the tables to clear on a reset. ensurePurchaseColumns and the lambda are handed over here
// and get their Connection when they are called, so nothing in this block may count on an open
// database.
POS_SCHEMA(feature_purchases)
{
    parts.table(9, purchasesTable);
    parts.table(10, purchaseLinesTable);
    // The list serves both tables: purchase_lines_transaction_idx sits on purchase_lines_table
    // although it is declared with the purchases. Its statements are plain CREATE INDEX, which
    // SQLite rejects when the table is absent or the index name is taken, so they may run only for
    // missing indexes and once both tables exist.
    parts.indexes(130, kPurchaseIndexes);
    // Serves files whose purchases_table was made without payment_lines. Any statement that names
    // the column would fail on such a file until it is added.
    parts.onOpen(220, QStringLiteral("purchases_table.payment_lines"), &ensurePurchaseColumns);
    // Files written at this version before the tables were registered lack
    // them; their indexes follow with the missing named indexes.
    parts.onOpen(310, QStringLiteral("purchase tables"), [](Connection& c) {
        // The SQL comes from the column list above, so a table made here has payment_lines from
        // the start.
        c.executeScript(purchasesTable.createSql());
        // The reference to products_table does not need that table at this moment: SQLite looks
        // for the parent table when rows are written, not when the child table is created.
        c.executeScript(purchaseLinesTable.createSql());
    });
    // Lines have to be cleared along with the purchases, because no declared reference ties the
    // two: clearing purchases_table alone would leave lines whose transaction_id names no
    // purchase.
    parts.clearOnReset(ResetPhase::AfterSales, 10, purchaseLinesTable.name());
    parts.clearOnReset(ResetPhase::AfterSales, 20, purchasesTable.name());
}
