#pragma once

#include "core/http/http_cache_store.h"

class AppDatabase;
class Connection;

// The offline read cache in the local database's table http_cache: the one
// place that holds its SQL.
class HttpCacheDao : public HttpCacheStore
{
public:
    explicit HttpCacheDao(AppDatabase& db) : db_(db) {}

    QCoro::Task<std::optional<HttpCacheRow>> find(QString key) override;
    QCoro::Task<QList<HttpCacheRow>> withKeyPrefix(QString prefix) override;
    QCoro::Task<void> put(HttpCacheRow row) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> clear() override;

    // The same clearing on a connection already on the worker (inside a
    // transaction that clears more); nothing when the table is not there.
    static void clearIn(Connection& c);

private:
    AppDatabase& db_;
};
