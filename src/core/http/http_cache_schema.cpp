// The offline read cache's table (read and written with plain SQL by
// HttpCacheDao), made on every open when missing.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"

POS_SCHEMA(core_http)
{
    parts.onOpenSql(130, QStringLiteral("CREATE TABLE IF NOT EXISTS http_cache (key TEXT PRIMARY KEY, body TEXT NOT NULL, "
                                        "saved_at TEXT NOT NULL)"));
    // Copies kept in clear by a run from before copies were sealed hold pay,
    // bank and customer details readable to anyone with the file, and those
    // sealed before their keys were hold the search words typed (a name, a
    // mobile number) in their keys: dropped. Their pages are zeroed as they
    // are freed, so the values do not linger in the file's free space either.
    parts.onOpen(131, QStringLiteral("drop offline copies kept in clear"), [](Connection& c) {
        static const QString clearRows =
            QStringLiteral("FROM http_cache WHERE substr(body, 1, 7) <> 'enc:v1:' OR instr(key, '?#') = 0");
        if (c.select(QStringLiteral("SELECT 1 ") + clearRows + QStringLiteral(" LIMIT 1")).isEmpty())
            return;
        c.executeScript(QStringLiteral("PRAGMA secure_delete=ON;"));
        c.execute(QStringLiteral("DELETE ") + clearRows);
        c.executeScript(QStringLiteral("PRAGMA secure_delete=OFF;"));
    });
}
