/*
 * Adds the installation's CA file to the default trust; applyConfiguredTrust() reads the variable
 * again for each https request and builds that request's configuration from it.
 */
#include "core/config/tls_trust.h"

#include <QHash>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QUrl>

QString configuredCaFile() { return qEnvironmentVariable("MORQUENT_CA_FILE"); }

QSslConfiguration trustedSslConfiguration(const QString& caFile)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!caFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (!extra.isEmpty())
            config.addCaCertificates(extra);
    }
    return config;
}

void applyConfiguredTrust(QNetworkRequest& request)
{
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return;
    const QString caFile = configuredCaFile();
    // Without a CA file the request keeps the configuration it came with.
    if (!caFile.isEmpty())
        request.setSslConfiguration(trustedSslConfiguration(caFile));
}
