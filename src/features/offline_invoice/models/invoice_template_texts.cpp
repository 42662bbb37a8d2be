/*
 * Swaps four built-in headings and footers for their translation when an invoice is printed; text
 * that matches none of them exactly comes back unchanged.
 */
#include "features/offline_invoice/models/invoice_template_texts.h"

#include "generated/l10n/s.h"

QString invoice_template_texts::printed(const QString& text, const S& s)
{
    if (text == kFullPageHeading)
        return s.receipt_taxInvoice();
    if (text == kFullPageFooter)
        return s.invoiceTemplate_thankYouForYourBusiness();
    if (text == kRollHeading)
        return s.receipt_invoice();
    if (text == kRollFooter)
        return s.invoiceTemplate_thankYou();
    return text;
}
