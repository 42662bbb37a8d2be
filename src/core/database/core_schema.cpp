// What the shared database layer brings to the local database: the operation
// queue and the settings.

#include "core/database/app_settings_table.h"
#include "core/database/queued_operation.h"
#include "core/database/schema_parts.h"

const Table<AppSetting, AppSettingsTableCompanion> appSettingsTable{
    QStringLiteral("app_settings"),
    {
        column("key", "key", &AppSetting::key, &AppSettingsTableCompanion::key, kPrimaryKey | kUnique),
        column("value", "value", &AppSetting::value, &AppSettingsTableCompanion::value),
    }};

POS_SCHEMA(core_database)
{
    parts.table(12, queuedOperationsTable);
    parts.table(28, appSettingsTable);
    parts.onOpen(210, QStringLiteral("queued_operations_table.claimed_by"), &ensureQueuedOperationColumns);
    parts.onOpen(211, QStringLiteral("queued_operations_table.created_by"), &ensureQueuedOperationMakerColumn);
    parts.clearOnReset(ResetPhase::AfterUsers, 30, queuedOperationsTable.name());
}
