// The offline read cache's table (read and written with plain SQL by
// HttpCacheDao), made on every open when missing.

#include "core/database/schema_parts.h"

POS_SCHEMA(core_http)
{
    parts.onOpenSql(130, QStringLiteral("CREATE TABLE IF NOT EXISTS http_cache (key TEXT PRIMARY KEY, body TEXT NOT NULL, "
                                        "saved_at TEXT NOT NULL)"));
}
