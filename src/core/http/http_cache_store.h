#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// One row of the offline read cache (table http_cache).
struct HttpCacheRow {
    QString key;
    QString body;
    QString savedAt;
    bool operator==(const HttpCacheRow&) const = default;
};

// Where the offline read cache keeps its rows.
class HttpCacheStore
{
public:
    virtual ~HttpCacheStore() = default;
    virtual QCoro::Task<std::optional<HttpCacheRow>> find(QString key) = 0;
    // Every row whose key begins with `prefix` (taken literally), in storage order.
    virtual QCoro::Task<QList<HttpCacheRow>> withKeyPrefix(QString prefix) = 0;
    // Inserts or replaces the row of that key.
    virtual QCoro::Task<void> put(HttpCacheRow row) = 0;
    // Deletes the row of that key, if any.
    virtual QCoro::Task<void> remove(QString key) = 0;
    virtual QCoro::Task<void> clear() = 0;
};

// Rows in memory, in the order first stored.
class MemoryHttpCacheStore : public HttpCacheStore
{
public:
    QCoro::Task<std::optional<HttpCacheRow>> find(QString key) override;
    QCoro::Task<QList<HttpCacheRow>> withKeyPrefix(QString prefix) override;
    QCoro::Task<void> put(HttpCacheRow row) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> clear() override;

    const QList<HttpCacheRow>& rows() const { return rows_; }

private:
    QList<HttpCacheRow> rows_;
};

// The LIKE pattern that matches keys beginning with `prefix`, with "\" as the
// escape character for "%", "_" and "\" itself.
QString likePrefixPattern(const QString& prefix);
