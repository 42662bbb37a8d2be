#include "features/schema/app_schema.h"

#include "core/database/schema_parts.h"

namespace app_schema {
namespace {

// Each SCHEMA library declares its tables, indexes, upgrade steps, seeds,
// open hooks and reset beside its tables (POS_SCHEMA); the build lists them
// (collectSchemaParts) and their places give the one order of the whole.
std::shared_ptr<Schema> build()
{
    SchemaParts parts;
    collectSchemaParts(parts);
    return parts.assemble(kSchemaVersion);
}

} // namespace

std::shared_ptr<const Schema> schema()
{
    static const std::shared_ptr<const Schema> instance = build();
    return instance;
}

void install() { setApplicationSchema(schema()); }

std::unique_ptr<AppDatabase> createDatabase(const QString& path)
{
    return std::make_unique<AppDatabase>(DatabaseOptions{path, schema()});
}

} // namespace app_schema
