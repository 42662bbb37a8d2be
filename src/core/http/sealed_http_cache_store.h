#pragma once

#include "core/http/http_cache_store.h"

#include <memory>

class SecretProtector;

// The offline read cache as it is kept on disk: every answer sealed with the
// key of this computer's keyring (the one that seals queued passwords), so
// that pay, bank and tax details, attendance, users, leads and contacts are
// unreadable to anyone who only has the database file. A stored key keeps its
// user and path readable and stands for its query (the search words typed, a
// mobile number among them) by a fingerprint under the same key; the whole
// key is sealed with the answer. Without a keyring the key lives in memory
// for the session: copies then serve this session only and are "no copy"
// after a restart. A row that cannot be opened (written in
// clear by an older run, sealed under a key that is gone, altered) is no copy.
class SealedHttpCacheStore : public HttpCacheStore
{
public:
    SealedHttpCacheStore(std::unique_ptr<HttpCacheStore> inner, SecretProtector& protector);
    ~SealedHttpCacheStore() override;

    QCoro::Task<std::optional<HttpCacheRow>> find(QString key) override;
    QCoro::Task<QList<HttpCacheRow>> withKeyPrefix(QString prefix) override;
    QCoro::Task<void> put(HttpCacheRow row) override;
    QCoro::Task<void> clear() override;

    // What marks a query kept as its fingerprint ("u:1|/crm/leads?#3f2a...").
    static inline const QString kQueryMark = QStringLiteral("#");

private:
    QCoro::Task<std::optional<HttpCacheRow>> opened(HttpCacheRow row);
    QCoro::Task<QString> storedKeyOf(QString key);

    std::unique_ptr<HttpCacheStore> inner_;
    SecretProtector& protector_;
};
