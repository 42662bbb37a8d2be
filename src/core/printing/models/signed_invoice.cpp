/*
 * Hands out one function-local static channel, whose construction runs only once.
 */
#include "core/printing/models/signed_invoice.h"

SignedInvoicePrints& signedInvoicePrints()
{
    static SignedInvoicePrints channel;
    return channel;
}

#include "moc_signed_invoice.cpp"
