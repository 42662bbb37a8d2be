// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/offline_invoice/documents/sell_invoice_document.h"

POS_FEATURE(feature_offline_invoice_documents)
{
    features.addContainerSetup(installSellInvoiceDocument);
}
