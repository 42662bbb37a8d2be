/*
 * Picks the printed wording by exact comparison with the built-in English texts, so a heading
 * changed by a single letter prints as written.
 */
#include "core/printing/models/invoice_template_texts.h"

#include "generated/phrases.h"
#include "generated/l10n/s.h"

QString invoice_template_texts::printed(const QString& text, const S& s)
{
    if (text == kFullPageHeading)
        return s.receipt_taxInvoice();
    if (text == kFullPageFooter)
        return s.invoiceTemplate_thankYouForYourBusiness();
    if (text == kRollHeading || text == kRollFooter)
        return l10n::tr(s.language(), text);
    return text;
}
