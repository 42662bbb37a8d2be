#pragma once

#include "core/http/http_cache_store.h"

#include <QSet>

#include <memory>

class SecretProtector;

// The offline read cache as it is kept on disk: every answer sealed with the
// data key of the user it belongs to (opened only by that user's password,
// or kept for "keep me signed in"), so that pay, bank and tax details,
// attendance, users, leads and contacts are unreadable to anyone who only
// has the database file, to the next user of the program and to any other
// program of the same account. A stored key keeps its user and path readable
// and stands for its query (the search words typed, a mobile number among
// them) by a fingerprint under the same key; the whole key is sealed with
// the answer. A row that cannot be opened (written in clear by an older run,
// sealed under another user's key or a key that is gone, altered) is no copy.
// Copies an older run sealed under the computer's key (the `legacy`
// protector) are sealed anew under their user's key the first time that user
// reads or writes the cache with a key open, and the old rows go.
class SealedHttpCacheStore : public HttpCacheStore
{
public:
    SealedHttpCacheStore(std::unique_ptr<HttpCacheStore> inner, SecretProtector& protector,
                         SecretProtector* legacy = nullptr);
    ~SealedHttpCacheStore() override;

    QCoro::Task<std::optional<HttpCacheRow>> find(QString key) override;
    QCoro::Task<QList<HttpCacheRow>> withKeyPrefix(QString prefix) override;
    QCoro::Task<void> put(HttpCacheRow row) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> clear() override;

    // What marks a query kept as its fingerprint ("u:1|/crm/leads?#3f2a...").
    static inline const QString kQueryMark = QStringLiteral("#");

private:
    QCoro::Task<std::optional<HttpCacheRow>> opened(HttpCacheRow row, SecretProtector& protector);
    // Moves the legacy copies of the user that `key` names under that user's key, once a run.
    QCoro::Task<void> resealLegacyOf(QString key);
    QCoro::Task<QString> storedKeyOf(QString key);

    std::unique_ptr<HttpCacheStore> inner_;
    SecretProtector& protector_;
    SecretProtector* legacy_;
    QSet<QString> resealed_;
};
