#pragma once

#include <QString>
#include <QUrl>

namespace posinvoice {

// An invoice page may be shown only from the configured server: same scheme
// (http or https) and host, and the same port when either names one.
bool isAllowedInvoiceUrl(const QUrl& url, const QUrl& serverBase);

// "Invoice_" + number + ".pdf", the number made safe by safe_file_name::part
// ("receipt" when nothing of it is left): an invoice number from the server
// never leaves the folder nor names a device.
QString receiptFileName(const QString& invoiceNo);

} // namespace posinvoice
