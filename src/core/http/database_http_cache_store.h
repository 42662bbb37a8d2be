#pragma once

#include "core/http/http_cache_store.h"

class AppDatabase;

// The offline read cache in the local database's table http_cache.
class DatabaseHttpCacheStore : public HttpCacheStore
{
public:
    explicit DatabaseHttpCacheStore(AppDatabase& db) : db_(db) {}

    QCoro::Task<std::optional<HttpCacheRow>> find(QString key) override;
    QCoro::Task<QList<HttpCacheRow>> withKeyPrefix(QString prefix) override;
    QCoro::Task<void> put(HttpCacheRow row) override;
    QCoro::Task<void> clear() override;

private:
    AppDatabase& db_;
};
