// What the shared database layer brings to the local database: the operation
// queue, the settings and the notes of writes whose outcome is unknown.

#include "core/database/app_settings_table.h"
#include "core/database/queued_operation.h"
#include "core/database/schema_parts.h"
#include "core/database/unknown_write_notes.h"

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
    // Made on every open when missing: a file of any version gets it without a step of its own.
    parts.onOpen(215, QStringLiteral("online_unknown_writes"), &unknown_write_notes::createIn);
    // The notes name another business's writes.
    parts.clearOnReset(ResetPhase::AfterUsers, 35, QStringLiteral("online_unknown_writes"));
}
