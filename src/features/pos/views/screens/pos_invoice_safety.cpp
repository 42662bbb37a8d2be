/*
 * Decides whether an invoice address belongs to the configured server and builds the file name of
 * a receipt.
 */
#include "features/pos/views/screens/pos_invoice_safety.h"

#include "core/utils/safe_file_name.h"

namespace posinvoice {

bool isAllowedInvoiceUrl(const QUrl& url, const QUrl& serverBase)
{
    if (!url.isValid() || !serverBase.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (scheme != serverBase.scheme().toLower() || url.host().compare(serverBase.host(), Qt::CaseInsensitive) != 0)
        return false;
    // Fills in the port a URL leaves out: with https, a base without a port and an invoice URL
    // with :443 both give 443 and match, while :8443 does not. Embedded user names or passwords
    // are refused.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return url.port(defaultPort) == serverBase.port(defaultPort) && url.userInfo().isEmpty();
}

QString receiptFileName(const QString& invoiceNo)
{
    QString number = safe_file_name::part(invoiceNo);
    if (number.isEmpty())
        number = QStringLiteral("receipt");
    return QStringLiteral("Invoice_") + number + QStringLiteral(".pdf");
}

} // namespace posinvoice
