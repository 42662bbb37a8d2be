// What the customer groups bring to the local database.

#include "core/database/schema_parts.h"
#include "features/customer_groups/database/customer_groups_table.h"

const Table<CustomerGroupDbEntity, CustomerGroupsTableCompanion> customerGroupsTable{
    QStringLiteral("customer_groups_table"),
    {
        column("local_id", "localId", &CustomerGroupDbEntity::localId, &CustomerGroupsTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &CustomerGroupDbEntity::serverId, &CustomerGroupsTableCompanion::serverId, kUnique),
        column("name", "name", &CustomerGroupDbEntity::name, &CustomerGroupsTableCompanion::name),
        column("price_calculation_type", "priceCalculationType", &CustomerGroupDbEntity::priceCalculationType,
               &CustomerGroupsTableCompanion::priceCalculationType),
        column("amount", "amount", &CustomerGroupDbEntity::amount, &CustomerGroupsTableCompanion::amount),
        column("selling_price_group_id", "sellingPriceGroupId", &CustomerGroupDbEntity::sellingPriceGroupId,
               &CustomerGroupsTableCompanion::sellingPriceGroupId),
        column("business_id", "businessId", &CustomerGroupDbEntity::businessId, &CustomerGroupsTableCompanion::businessId),
        column("needs_sync", "needsSync", &CustomerGroupDbEntity::needsSync, &CustomerGroupsTableCompanion::needsSync)
            .withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &CustomerGroupDbEntity::isDeletedLocally,
               &CustomerGroupsTableCompanion::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
    }};

POS_SCHEMA(feature_customer_groups)
{
    parts.table(23, customerGroupsTable);
    parts.clearOnReset(ResetPhase::AfterSales, 110, customerGroupsTable.name(), QStringLiteral("\"needs_sync\" = 0"));
}
