#pragma once

#include "core/database/app_database.h"
#include "core/database/schema.h"

#include <memory>

// The schema of the local database, put together from the parts each
// SCHEMA library declares beside its tables (core/database/schema_parts.h):
// the tables in creation order, the named indexes, the numbered upgrade
// steps, the seeds, the open hook and the reset of the business data. The
// build links every such library in here; the features themselves only
// depend on core_database.
namespace app_schema {

inline constexpr int kSchemaVersion = 30;

// Built once, then shared.
std::shared_ptr<const Schema> schema();

// Makes schema() the one AppDatabase uses when none is given (the program
// calls this at start-up, before the database provider is first read).
void install();

// A database over `path` (the default file when empty) with schema(). It
// connects lazily, like every AppDatabase.
std::unique_ptr<AppDatabase> createDatabase(const QString& path = {});

} // namespace app_schema
