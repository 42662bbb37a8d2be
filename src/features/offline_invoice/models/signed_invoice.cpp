/*
 * Gives all callers the same channel, created on the first call.
 */
#include "features/offline_invoice/models/signed_invoice.h"

SignedInvoicePrints& signedInvoicePrints()
{
    static SignedInvoicePrints channel;
    return channel;
}
