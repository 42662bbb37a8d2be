// What the business details bring to the local database.

#include "core/database/schema_parts.h"
#include "features/business_details/database/business_details_table.h"

// The member's name also becomes a column argument as text, and the key alone is flagged primary
// and unique.
#define BUSINESS_DETAILS_COLUMN_KEY(member, sql, T)                                                                   \
    column(sql, #member, &BusinessDetailsDbEntity::member, &BusinessDetailsTableCompanion::member, kPrimaryKey | kUnique),
// The variadic tail lets one macro take both the five-argument fields and the three-argument ones
// that exist only in the row.
#define BUSINESS_DETAILS_COLUMN(member, sql, RowT, ...)                                                                \
    column(sql, #member, &BusinessDetailsDbEntity::member, &BusinessDetailsTableCompanion::member),

// Key, shared and row-only fields all become columns, in the order of the field list.
const Table<BusinessDetailsDbEntity, BusinessDetailsTableCompanion> businessDetailsTable{
    QStringLiteral("business_details"),
    {BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_COLUMN_KEY, BUSINESS_DETAILS_COLUMN, BUSINESS_DETAILS_COLUMN)}};

POS_SCHEMA(feature_business_details)
{
    parts.table(16, businessDetailsTable);
    parts.clearOnReset(ResetPhase::BeforeSales, 20, businessDetailsTable.name());
}
