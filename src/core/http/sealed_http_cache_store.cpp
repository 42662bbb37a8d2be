#include "core/http/sealed_http_cache_store.h"

#include "core/logging/logger.h"
#include "core/secrets/secret_protector.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The envelope sealed in a row's body: the key as the cache knows it, and the answer.
const QString kEnvelopeKey = QStringLiteral("key");
const QString kEnvelopeBody = QStringLiteral("body");

// The part of a key that names the user and the path ("u:1|/crm/leads?"):
// kept readable, so that the copies of a path are found by it.
QString pathPartOf(const QString& key)
{
    const qsizetype query = key.indexOf(QLatin1Char('?'));
    return query < 0 ? key : key.left(query + 1);
}
} // namespace

SealedHttpCacheStore::SealedHttpCacheStore(std::unique_ptr<HttpCacheStore> inner, SecretProtector& protector)
    : inner_(std::move(inner)), protector_(protector)
{
}

SealedHttpCacheStore::~SealedHttpCacheStore() = default;

QCoro::Task<QString> SealedHttpCacheStore::storedKeyOf(QString key)
{
    const QString path = pathPartOf(key);
    const QString fingerprint = co_await protector_.fingerprint(key.mid(path.size()));
    co_return path + kQueryMark + fingerprint;
}

QCoro::Task<std::optional<HttpCacheRow>> SealedHttpCacheStore::opened(HttpCacheRow row)
{
    if (!SecretProtector::isProtected(row.body))
        co_return std::nullopt; // kept in clear by an older run: not served
    try {
        const QString clear = co_await protector_.unprotect(row.body);
        const QJsonObject envelope = QJsonDocument::fromJson(clear.toUtf8()).object();
        const QJsonValue key = envelope.value(kEnvelopeKey);
        const QJsonValue body = envelope.value(kEnvelopeBody);
        if (!key.isString() || !body.isString())
            co_return std::nullopt; // sealed by an older run, its search words in its key: not served
        row.key = key.toString();
        row.body = body.toString();
        co_return row;
    } catch (const std::exception& e) {
        logger().debug(QStringLiteral("[OfflineGetCache] A stored copy cannot be opened: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<HttpCacheRow>> SealedHttpCacheStore::find(QString key)
{
    QString stored;
    try {
        stored = co_await storedKeyOf(key);
    } catch (const std::exception& e) {
        logger().debug(QStringLiteral("[OfflineGetCache] No key to find a copy by: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    std::optional<HttpCacheRow> row = co_await inner_->find(stored);
    if (!row)
        co_return std::nullopt;
    std::optional<HttpCacheRow> clear = co_await opened(std::move(*row));
    // A fingerprint shared by two keys would be another copy: never served for this one.
    if (!clear || clear->key != key)
        co_return std::nullopt;
    co_return clear;
}

QCoro::Task<QList<HttpCacheRow>> SealedHttpCacheStore::withKeyPrefix(QString prefix)
{
    // The readable part of the prefix finds the candidates; what follows it is
    // compared once they are open.
    const QList<HttpCacheRow> rows = co_await inner_->withKeyPrefix(pathPartOf(prefix));
    QList<HttpCacheRow> out;
    out.reserve(rows.size());
    for (const HttpCacheRow& row : rows) {
        std::optional<HttpCacheRow> clear = co_await opened(row);
        if (clear && clear->key.startsWith(prefix))
            out.append(std::move(*clear));
    }
    co_return out;
}

QCoro::Task<void> SealedHttpCacheStore::put(HttpCacheRow row)
{
    const QString key = row.key;
    const QJsonObject envelope{{kEnvelopeKey, key}, {kEnvelopeBody, row.body}};
    row.key = co_await storedKeyOf(key);
    row.body = co_await protector_.protect(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
    co_await inner_->put(std::move(row));
}

QCoro::Task<void> SealedHttpCacheStore::clear() { co_await inner_->clear(); }
