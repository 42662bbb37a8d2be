// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/receipts/documents/sell_invoice_document.h"

POS_FEATURE(feature_receipts_documents)
{
    features.addContainerSetup(installSellInvoiceDocument);
}
