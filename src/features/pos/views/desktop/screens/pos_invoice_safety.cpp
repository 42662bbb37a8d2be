/*
 * Checks that an invoice URL points at the same scheme, host and port as the server's base URL,
 * and turns invoice numbers into receipt file names.
 */
#include "features/pos/views/desktop/screens/pos_invoice_safety.h"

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
    // A missing port counts as the scheme's default, so under https no port and 443 are equal.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return url.port(defaultPort) == serverBase.port(defaultPort) && url.userInfo().isEmpty();
}

QString receiptFileName(const QString& invoiceNo)
{
    // "INV/12..7" becomes "INV_12..7", then "INV_12_7", and ends as "Invoice_INV_12_7.pdf". A
    // number made of dots alone is left empty and falls back to "receipt".
    QString safe;
    for (const QChar c : invoiceNo) {
        const bool keep = (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_')
                          || c == QLatin1Char('.');
        safe.append(keep ? c : QLatin1Char('_'));
    }
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    safe.replace(QStringLiteral(".."), QStringLiteral("_"));
    safe = safe.left(80);
    if (safe.isEmpty())
        safe = QStringLiteral("receipt");
    return QStringLiteral("Invoice_") + safe + QStringLiteral(".pdf");
}

} // namespace posinvoice
