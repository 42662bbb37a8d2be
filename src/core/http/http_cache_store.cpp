/*
 * Keeps cache rows in a plain list searched from the front, and builds the LIKE pattern for prefix
 * searches in SQL.
 */
#include "core/http/http_cache_store.h"

QCoro::Task<std::optional<HttpCacheRow>> MemoryHttpCacheStore::find(QString key)
{
    for (const HttpCacheRow& row : rows_)
        if (row.key == key)
            co_return HttpCacheRow(row);
    co_return std::nullopt;
}

QCoro::Task<QList<HttpCacheRow>> MemoryHttpCacheStore::withKeyPrefix(QString prefix)
{
    QList<HttpCacheRow> out;
    for (const HttpCacheRow& row : rows_)
        if (row.key.startsWith(prefix))
            out.append(row);
    co_return out;
}

QCoro::Task<void> MemoryHttpCacheStore::put(HttpCacheRow row)
{
    // Overwriting in place keeps one row per key and leaves its position unchanged, on which the
    // order of withKeyPrefix() rests.
    for (HttpCacheRow& existing : rows_) {
        if (existing.key == row.key) {
            existing = std::move(row);
            co_return;
        }
    }
    rows_.append(std::move(row));
}

QCoro::Task<void> MemoryHttpCacheStore::remove(QString key)
{
    rows_.removeIf([&key](const HttpCacheRow& row) { return row.key == key; });
    co_return;
}

QCoro::Task<void> MemoryHttpCacheStore::clear()
{
    rows_.clear();
    co_return;
}

QString likePrefixPattern(const QString& prefix)
{
    QString escaped;
    escaped.reserve(prefix.size() + 4);
    // The prefix "a_50%" becomes "a\_50\%%", where only the last sign is a wildcard. An empty
    // prefix gives "%", which matches every key.
    for (QChar c : prefix) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped + QLatin1Char('%');
}
