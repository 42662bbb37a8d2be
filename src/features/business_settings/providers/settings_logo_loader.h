#pragma once

#include "core/providers/provider.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

class QNetworkAccessManager;

// The business logo from its address on the server, for the general tab's
// preview. Only "http" and "https" addresses are fetched; a logo that cannot
// be had gives a null picture.
class SettingsLogoLoader : public QObject
{
    Q_OBJECT
public:
    SettingsLogoLoader();
    ~SettingsLogoLoader() override;
    // Calls `ready` on the UI thread unless `owner` is gone by then.
    void request(const QString& url, QObject* owner, std::function<void(const QPixmap&)> ready);

private:
    QNetworkAccessManager* network_ = nullptr;
};

extern const Provider<SettingsLogoLoader> settingsLogoLoaderProvider;
