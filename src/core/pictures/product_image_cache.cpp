/*
 * Serves pictures from memory, then disk, then the network, with one run of work for the callers
 * waiting on the same address. request() lists the caller in waiting_ and starts the work only for
 * the first; the bytes go through decode() and end in finish(), which fills memory_ and calls the
 * waiters. Neither container has a lock, so callers stay on this object's thread, while the
 * decoding worker gets its own copies of the bytes and the width.
 */
#include "core/pictures/product_image_cache.h"

#include "core/config/tls_trust.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFutureWatcher>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

// Pictures go in at the default cost of 1, so memory_ holds up to 200 of them whatever their size,
// then drops the least recently used.
ProductImageCache::ProductImageCache(QString directory, QObject* parent, int decodeWidth)
    : QObject(parent), decodeWidth_(decodeWidth), network_(new QNetworkAccessManager(this)), memory_(200)
{
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/product_images");
    directory_ = QDir(directory);
    directory_.mkpath(QStringLiteral("."));
}

ProductImageCache::~ProductImageCache() = default;

ProductImageCache& ProductImageCache::shared()
{
    static QPointer<ProductImageCache> cache;
    // The QPointer turns null when the application object deletes the cache, so a later call makes
    // a new one instead of returning a dangling reference.
    if (!cache)
        cache = new ProductImageCache(QString(), QCoreApplication::instance(), 400);
    return *cache;
}

bool ProductImageCache::isFetchable(const QString& url)
{
    const QUrl u(url);
    return u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"))
           && !u.host().isEmpty();
}

QString ProductImageCache::filePathFor(const QString& url) const
{
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return directory_.filePath(QString::fromLatin1(hash) + QStringLiteral(".img"));
}

std::optional<QPixmap> ProductImageCache::cached(const QString& url) const
{
    if (const QPixmap* p = memory_.object(url))
        return *p;
    return std::nullopt;
}

void ProductImageCache::request(const QString& url, QObject* owner, std::function<void(const QPixmap&)> ready)
{
    if (const QPixmap* p = memory_.object(url)) {
        ready(*p);
        return;
    }
    // Read before the append, which creates the key: a key already there means work is under way,
    // and the new caller just waits for its finish().
    const bool started = waiting_.contains(url);
    waiting_[url].append({owner, std::move(ready)});
    if (started)
        return;
    QFile file(filePathFor(url));
    if (file.open(QIODevice::ReadOnly)) {
        decode(url, file.readAll(), true);
        return;
    }
    fetch(url);
}

void ProductImageCache::fetch(const QString& url)
{
    if (!isFetchable(url)) {
        finish(url, QPixmap());
        return;
    }
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(15000);
    applyConfiguredTrust(request);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 400) {
            finish(url, QPixmap());
            return;
        }
        decode(url, reply->readAll(), false);
    });
}

void ProductImageCache::decode(const QString& url, QByteArray bytes, bool fromDisk)
{
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url, fromDisk, bytes] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        if (image.isNull() && fromDisk) {
            // A damaged copy on disk: dropped, and the picture fetched anew.
            QFile::remove(filePathFor(url));
            // The second round runs with fromDisk false, so another bad picture ends in finish()
            // instead of looping; the waiters stay listed meanwhile.
            fetch(url);
            return;
        }
        // Only a picture that decodes is kept for the next start.
        if (!image.isNull() && !fromDisk) {
            // The bytes are kept as received, not scaled. QSaveFile puts the file in place only at
            // commit(), so a write broken off leaves no half picture.
            QSaveFile out(filePathFor(url));
            if (out.open(QIODevice::WriteOnly)) {
                out.write(bytes);
                out.commit();
            }
        }
        finish(url, image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    });
    const int width = decodeWidth_;
    watcher->setFuture(QtConcurrent::run([bytes, width] {
        QImage image;
        if (!image.loadFromData(bytes))
            return QImage();
        // Only ever shrinks, keeping the proportions: at width 300 a 1200x900 picture becomes
        // 300x225, and one 200 wide stays as it is.
        if (image.width() > width)
            image = image.scaledToWidth(width, Qt::SmoothTransformation);
        return image;
    }));
}

void ProductImageCache::finish(const QString& url, const QPixmap& pixmap)
{
    if (!pixmap.isNull())
        memory_.insert(url, new QPixmap(pixmap));
    // Taken out before the calls, so a callback that asks for the same address again does not
    // change the list being walked. Failures are not remembered: the next request tries anew.
    const QList<Waiter> waiters = waiting_.take(url);
    for (const Waiter& w : waiters)
        if (w.owner)
            w.ready(pixmap);
}

#include "moc_product_image_cache.cpp"
