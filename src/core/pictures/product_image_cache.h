#pragma once

#include <QCache>
#include <QDir>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;

// Product pictures from the server: fetched once, kept on disk under a
// hashed name, decoded off the UI thread at a width of their own (300 px
// for the selling screen) and held in memory. A picture that cannot be had
// stays absent.
class ProductImageCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDecodeWidth = 300;

    explicit ProductImageCache(QString directory = {}, QObject* parent = nullptr, int decodeWidth = kDecodeWidth);
    ~ProductImageCache() override;

    // The cache of the back-office product pages (decoded at 400 px), one
    // for the whole program; it lives as long as the application.
    static ProductImageCache& shared();

    // The decoded picture when it is in memory.
    std::optional<QPixmap> cached(const QString& url) const;
    // Calls `ready` on the UI thread with the picture (null when it failed),
    // unless `owner` is gone by then.
    void request(const QString& url, QObject* owner, std::function<void(const QPixmap&)> ready);
    // The file a picture of `url` is kept in.
    QString filePathFor(const QString& url) const;

    // Only "http" and "https" addresses are fetched.
    static bool isFetchable(const QString& url);

private:
    void fetch(const QString& url);
    void decode(const QString& url, QByteArray bytes, bool fromDisk);
    void finish(const QString& url, const QPixmap& pixmap);

    QDir directory_;
    int decodeWidth_;
    QNetworkAccessManager* network_ = nullptr;
    QCache<QString, QPixmap> memory_;
    struct Waiter {
        QPointer<QObject> owner;
        std::function<void(const QPixmap&)> ready;
    };
    QHash<QString, QList<Waiter>> waiting_;
};
