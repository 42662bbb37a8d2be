#pragma once

#include "core/database/app_settings_table.h"
#include "core/database/queued_operation.h"
#include "core/database/schema.h"

#include <memory>

// The tables of the replay client's database file (shared by the test that
// fills the queue and the client process that replays it).
inline std::shared_ptr<const Schema> replaySchema()
{
    auto schema = std::make_shared<Schema>(1);
    schema->table(appSettingsTable).table(queuedOperationsTable);
    return schema;
}

inline const QString kTestEntityType = QStringLiteral("TestEntity");
