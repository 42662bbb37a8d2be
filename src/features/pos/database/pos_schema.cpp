// What the point of sale brings to the local database: the price-group
// prices and the suspended carts.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/pos/database/selling_price_groups_table.h"
#include "features/pos/database/suspended_sales_table.h"

const Table<SuspendedSaleDbEntity, SuspendedSalesTableCompanion> suspendedSalesTable{
    QStringLiteral("suspended_sales_table"),
    {
        column("id", "id", &SuspendedSaleDbEntity::id, &SuspendedSalesTableCompanion::id, kPrimaryKeyAuto),
        column("location_id", "locationId", &SuspendedSaleDbEntity::locationId, &SuspendedSalesTableCompanion::locationId),
        column("reference_note", "referenceNote", &SuspendedSaleDbEntity::referenceNote, &SuspendedSalesTableCompanion::referenceNote),
        column("cart_state_json", "cartStateJson", &SuspendedSaleDbEntity::cartStateJson, &SuspendedSalesTableCompanion::cartStateJson),
        column("suspended_at", "suspendedAt", &SuspendedSaleDbEntity::suspendedAt, &SuspendedSalesTableCompanion::suspendedAt)
            .withDefault(QStringLiteral("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)")),
        column("business_id", "businessId", &SuspendedSaleDbEntity::businessId, &SuspendedSalesTableCompanion::businessId),
    }};

const Table<SellingPriceGroupDbEntity, SellingPriceGroupsCompanion> sellingPriceGroupsTable{
    QStringLiteral("selling_price_groups"),
    {
        column("local_id", "localId", &SellingPriceGroupDbEntity::localId, &SellingPriceGroupsCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &SellingPriceGroupDbEntity::serverId, &SellingPriceGroupsCompanion::serverId, kUnique),
        column("variation_server_id", "variationServerId", &SellingPriceGroupDbEntity::variationServerId,
               &SellingPriceGroupsCompanion::variationServerId),
        column("price_group_id", "priceGroupId", &SellingPriceGroupDbEntity::priceGroupId, &SellingPriceGroupsCompanion::priceGroupId),
        column("price_inc_tax", "priceIncTax", &SellingPriceGroupDbEntity::priceIncTax, &SellingPriceGroupsCompanion::priceIncTax),
        column("price_type", "priceType", &SellingPriceGroupDbEntity::priceType, &SellingPriceGroupsCompanion::priceType),
    }};

POS_SCHEMA(feature_pos)
{
    parts.table(36, sellingPriceGroupsTable);
    parts.table(37, suspendedSalesTable);
    // A scanned code's prices by price group are read by its variation: without
    // this index every scan reads the whole table. Files made before it get it
    // on their next open, as every missing named index.
    parts.index(136, QStringLiteral("selling_price_group_variation_idx"),
                QStringLiteral("CREATE INDEX selling_price_group_variation_idx ON selling_price_groups (variation_server_id)"));
    // Files written at this version before the tables were registered lack them.
    parts.onOpen(240, QStringLiteral("point-of-sale tables"), [](Connection& c) {
        c.executeScript(sellingPriceGroupsTable.createSql());
        c.executeScript(suspendedSalesTable.createSql());
    });
}
