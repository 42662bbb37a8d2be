#pragma once

#include "core/providers/provider.h"
#include "core/utils/app_exception.h"

#include <QMap>
#include <QString>

class QUrl;

using ConfigMap = QMap<QString, QString>;

// The installation's configuration: server address, OAuth client, display name
// and copyright line. Read once at start-up and never changed afterwards.
//
// The values come from "config.json" in the application's config directory
// (or the file named by MORQUENT_CONFIG_FILE); an environment variable
// "MORQUENT_<KEY>" overrides the file's value of <KEY>. The client secret is
// never built into the program.
class ConfigService : public Notifier<ConfigMap>
{
public:
    static inline const QString kBaseUrl = QStringLiteral("OAUTH_BASE_URL");
    static inline const QString kClientId = QStringLiteral("OAUTH_CLIENT_ID");
    static inline const QString kClientSecret = QStringLiteral("OAUTH_CLIENT_SECRET");
    static inline const QString kAppName = QStringLiteral("APP_NAME");
    static inline const QString kCopyright = QStringLiteral("COPYRIGHT_NOTICE");

    ConfigService() = default;

    // Loads the installation's values over the defaults. Throws AppException
    // with a message fit for the start-up error screen when the file is missing,
    // unreadable or malformed, or when no server address is configured.
    void init();

    // Where init() looks for the file.
    static QString configFilePath();
    // The map init() would build from a file's text and an environment (tests).
    static ConfigMap parse(const QByteArray* fileContents, const QString& filePath,
                           const QMap<QString, QString>& environment);

    QString value(const QString& key) const { return state().value(key); }

    // Whether `url` may be spoken to in clear: https always, http only to
    // this computer: a loopback address (the sandbox on 127.0.0.1, ::1), or
    // "localhost" or a name under it that resolves to loopback addresses only.
    static bool isTransportSafe(const QUrl& url);
    // Whether `name` resolves, and only to loopback addresses.
    static bool resolvesToLoopbackOnly(const QString& name);
};

// The configured server address is http to another computer: the sign-in,
// the tokens and every record would cross the network readable by anyone on
// it, so the program refuses to start with it.
class InsecureServerAddressError : public AppException
{
public:
    explicit InsecureServerAddressError(QString address);
    const QString& address() const { return address_; }

private:
    QString address_;
};

extern const Provider<ConfigService> configServiceProvider;
