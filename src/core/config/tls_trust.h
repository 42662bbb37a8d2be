#pragma once

#include <QSslConfiguration>
#include <QString>

class QNetworkRequest;

// Whom the program's HTTPS connections trust: the system's authorities plus
// those of the installation's CA file (a shop server signed by a private
// authority). Every client of the program, the API's and the ones that fetch
// pictures, logos or pages, asks here so that none fails where another works.

// The CA file of the installation: the environment variable MORQUENT_CA_FILE,
// empty when unset.
QString configuredCaFile();

// The default configuration with the authorities of `caFile` added (none when
// it is empty or holds no certificate).
QSslConfiguration trustedSslConfiguration(const QString& caFile);

// Gives an https request the trust above, with the configured CA file.
void applyConfiguredTrust(QNetworkRequest& request);
