#include "core/http/sealed_http_cache_store.h"

#include "core/logging/logger.h"
#include "core/secrets/secret_protector.h"

SealedHttpCacheStore::SealedHttpCacheStore(std::unique_ptr<HttpCacheStore> inner, SecretProtector& protector)
    : inner_(std::move(inner)), protector_(protector)
{
}

SealedHttpCacheStore::~SealedHttpCacheStore() = default;

QCoro::Task<std::optional<HttpCacheRow>> SealedHttpCacheStore::opened(HttpCacheRow row)
{
    if (!SecretProtector::isProtected(row.body))
        co_return std::nullopt; // kept in clear by an older run: not served
    try {
        row.body = co_await protector_.unprotect(row.body);
        co_return row;
    } catch (const std::exception& e) {
        logger().debug(QStringLiteral("[OfflineGetCache] A stored copy cannot be opened: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<HttpCacheRow>> SealedHttpCacheStore::find(QString key)
{
    std::optional<HttpCacheRow> row = co_await inner_->find(std::move(key));
    if (!row)
        co_return std::nullopt;
    co_return co_await opened(std::move(*row));
}

QCoro::Task<QList<HttpCacheRow>> SealedHttpCacheStore::withKeyPrefix(QString prefix)
{
    const QList<HttpCacheRow> rows = co_await inner_->withKeyPrefix(std::move(prefix));
    QList<HttpCacheRow> out;
    out.reserve(rows.size());
    for (const HttpCacheRow& row : rows) {
        std::optional<HttpCacheRow> clear = co_await opened(row);
        if (clear)
            out.append(std::move(*clear));
    }
    co_return out;
}

QCoro::Task<void> SealedHttpCacheStore::put(HttpCacheRow row)
{
    row.body = co_await protector_.protect(std::move(row.body));
    co_await inner_->put(std::move(row));
}

QCoro::Task<void> SealedHttpCacheStore::clear() { co_await inner_->clear(); }
