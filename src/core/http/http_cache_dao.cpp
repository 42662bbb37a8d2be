/*
 * Carries out each cache operation as a single SQL statement passed to the database's run(), with
 * keys and values bound as parameters. clearIn() is the exception: it works directly on a
 * connection its caller already holds.
 */
#include "core/http/http_cache_dao.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"

QCoro::Task<std::optional<HttpCacheRow>> HttpCacheDao::find(QString key)
{
    const QList<SqlRow> rows = co_await db_.run(
        [](Connection& c, const QString& k) {
            return c.select(QStringLiteral("SELECT body, saved_at FROM http_cache WHERE key = ?"), {k});
        },
        key);
    if (rows.isEmpty())
        co_return std::nullopt;
    // The columns follow the SELECT list, body at 0 and saved_at at 1; the key is the caller's
    // own.
    co_return HttpCacheRow{key, rows.first().at(0).toString(), rows.first().at(1).toString()};
}

QCoro::Task<QList<HttpCacheRow>> HttpCacheDao::withKeyPrefix(QString prefix)
{
    const QList<SqlRow> rows = co_await db_.run(
        [](Connection& c, const QString& pattern) {
            return c.select(QStringLiteral("SELECT key, body, saved_at FROM http_cache WHERE key LIKE ? ESCAPE '\\'"),
                            {pattern});
        },
        likePrefixPattern(prefix));
    QList<HttpCacheRow> out;
    for (const SqlRow& row : rows) {
        // LIKE ignores the letter case of ASCII letters; the cache does not.
        const QString key = row.at(0).toString();
        // For the prefix "Sales" the pattern also finds a key such as "sales/1", which this test
        // drops.
        if (key.startsWith(prefix))
            out.append({key, row.at(1).toString(), row.at(2).toString()});
    }
    co_return out;
}

QCoro::Task<void> HttpCacheDao::put(HttpCacheRow row)
{
    co_await db_.run(
        [](Connection& c, const QString& key, const QString& body, const QString& savedAt) {
            // REPLACE relies on key being the primary key: the old row is deleted and a new one
            // inserted, so there is never a second row for a key.
            c.execute(QStringLiteral("INSERT OR REPLACE INTO http_cache (key, body, saved_at) VALUES (?, ?, ?)"),
                      {key, body, savedAt});
        },
        row.key, row.body, row.savedAt);
}

QCoro::Task<void> HttpCacheDao::remove(QString key)
{
    co_await db_.run([](Connection& c, const QString& k) { c.execute(QStringLiteral("DELETE FROM http_cache WHERE key = ?"), {k}); },
                     key);
}

QCoro::Task<void> HttpCacheDao::clear()
{
    co_await db_.run([](Connection& c) { c.execute(QStringLiteral("DELETE FROM http_cache")); });
}

void HttpCacheDao::clearIn(Connection& c)
{
    // A DELETE on a missing table would be an SQL error and could fail the caller's whole
    // transaction.
    if (c.tableExists(QStringLiteral("http_cache")))
        c.execute(QStringLiteral("DELETE FROM http_cache"));
}
