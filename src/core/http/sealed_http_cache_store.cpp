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

SealedHttpCacheStore::SealedHttpCacheStore(std::unique_ptr<HttpCacheStore> inner, SecretProtector& protector,
                                           SecretProtector* legacy)
    : inner_(std::move(inner)), protector_(protector), legacy_(legacy)
{
}

namespace {
// The user part of a key ("u:1|"), empty for a key that names none.
QString ownerPartOf(const QString& key)
{
    if (!key.startsWith(QLatin1String("u:")))
        return {};
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : key.left(bar + 1);
}
} // namespace

QCoro::Task<void> SealedHttpCacheStore::resealLegacyOf(QString key)
{
    const QString owner = ownerPartOf(key);
    if (!legacy_ || owner.isEmpty() || resealed_.contains(owner))
        co_return;
    try {
        co_await protector_.fingerprint(QString()); // throws while no user's key is open
    } catch (const std::exception&) {
        co_return;
    }
    resealed_.insert(owner);
    int moved = 0;
    try {
        const QList<HttpCacheRow> rows = co_await inner_->withKeyPrefix(owner);
        for (const HttpCacheRow& row : rows) {
            // Under the user's key already: stays.
            const std::optional<HttpCacheRow> current = co_await opened(row, protector_);
            if (current)
                continue;
            std::optional<HttpCacheRow> clear = co_await opened(row, *legacy_);
            co_await inner_->remove(row.key);
            if (clear && clear->key.startsWith(owner)) {
                co_await put(std::move(*clear));
                ++moved;
            }
        }
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[OfflineGetCache] The older copies could not all be sealed anew: ")
                         + QString::fromUtf8(e.what()));
    }
    if (moved > 0)
        logger().info(QStringLiteral("[OfflineGetCache] %1 older copies sealed anew under their user's key.").arg(moved));
}

SealedHttpCacheStore::~SealedHttpCacheStore() = default;

QCoro::Task<QString> SealedHttpCacheStore::storedKeyOf(QString key)
{
    const QString path = pathPartOf(key);
    const QString fingerprint = co_await protector_.fingerprint(key.mid(path.size()));
    co_return path + kQueryMark + fingerprint;
}

QCoro::Task<std::optional<HttpCacheRow>> SealedHttpCacheStore::opened(HttpCacheRow row, SecretProtector& protector)
{
    if (!SecretProtector::isProtected(row.body))
        co_return std::nullopt; // kept in clear by an older run: not served
    try {
        const QString clear = co_await protector.unprotect(row.body);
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
    co_await resealLegacyOf(key);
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
    std::optional<HttpCacheRow> clear = co_await opened(std::move(*row), protector_);
    // A fingerprint shared by two keys would be another copy: never served for this one.
    if (!clear || clear->key != key)
        co_return std::nullopt;
    co_return clear;
}

QCoro::Task<QList<HttpCacheRow>> SealedHttpCacheStore::withKeyPrefix(QString prefix)
{
    co_await resealLegacyOf(prefix);
    // The readable part of the prefix finds the candidates; what follows it is
    // compared once they are open.
    const QList<HttpCacheRow> rows = co_await inner_->withKeyPrefix(pathPartOf(prefix));
    QList<HttpCacheRow> out;
    out.reserve(rows.size());
    for (const HttpCacheRow& row : rows) {
        std::optional<HttpCacheRow> clear = co_await opened(row, protector_);
        if (clear && clear->key.startsWith(prefix))
            out.append(std::move(*clear));
    }
    co_return out;
}

QCoro::Task<void> SealedHttpCacheStore::put(HttpCacheRow row)
{
    co_await resealLegacyOf(row.key);
    const QString key = row.key;
    const QJsonObject envelope{{kEnvelopeKey, key}, {kEnvelopeBody, row.body}};
    row.key = co_await storedKeyOf(key);
    row.body = co_await protector_.protect(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
    co_await inner_->put(std::move(row));
}

QCoro::Task<void> SealedHttpCacheStore::remove(QString key)
{
    try {
        const QString stored = co_await storedKeyOf(key);
        co_await inner_->remove(stored);
    } catch (const SecretUnreadableError&) {
        // No key open: nothing of this user's can be found, nor removed.
    }
}

QCoro::Task<void> SealedHttpCacheStore::clear()
{
    resealed_.clear();
    co_await inner_->clear();
}
