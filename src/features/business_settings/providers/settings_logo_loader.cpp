/*
 * Fetches a picture over the network and hands it to a callback, giving a null picture when the
 * address, the transfer or the decoding fails. Both ways through request answer later, from the
 * event loop, and first check that the owner still exists.
 */
#include "features/business_settings/providers/settings_logo_loader.h"

#include "core/config/tls_trust.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

SettingsLogoLoader::SettingsLogoLoader() : network_(new QNetworkAccessManager(this)) {}

SettingsLogoLoader::~SettingsLogoLoader() = default;

void SettingsLogoLoader::request(const QString& url, QObject* owner, std::function<void(const QPixmap&)> ready)
{
    const QUrl address(url);
    QPointer<QObject> guard(owner);
    if (address.scheme() != QStringLiteral("http") && address.scheme() != QStringLiteral("https")) {
        // Queued although the outcome is already known, so that `ready` runs after request has
        // returned, just as it does for a real download.
        QMetaObject::invokeMethod(this, [guard, ready] {
            if (guard)
                ready(QPixmap());
        }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(15000);
    applyConfiguredTrust(request);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, guard, ready] {
        // A reply must not be deleted inside its own signal; deleteLater keeps it readable for the
        // lines below.
        reply->deleteLater();
        QPixmap picture;
        if (reply->error() == QNetworkReply::NoError)
            picture.loadFromData(reply->readAll());
        if (guard)
            ready(picture);
    });
}

const Provider<SettingsLogoLoader> settingsLogoLoaderProvider{QStringLiteral("settingsLogoLoader"),
                                                              [](Ref&) { return std::make_unique<SettingsLogoLoader>(); }};

#include "moc_settings_logo_loader.cpp"
