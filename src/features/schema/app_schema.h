#pragma once

#include "core/database/app_database.h"
#include "core/database/schema.h"

#include <memory>

// The schema of the local database: every feature's tables in creation
// order, the named indexes, the numbered upgrade steps and the open hook.
// This is the one place that knows all tables; it sits above the features,
// which themselves only depend on core_database.
namespace app_schema {

inline constexpr int kSchemaVersion = 29;

// Built once, then shared.
std::shared_ptr<const Schema> schema();

// Makes schema() the one AppDatabase uses when none is given (the program
// calls this at start-up, before the database provider is first read).
void install();

// A database over `path` (the default file when empty) with schema(). It
// connects lazily, like every AppDatabase.
std::unique_ptr<AppDatabase> createDatabase(const QString& path = {});

} // namespace app_schema
