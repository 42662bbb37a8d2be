#pragma once

#include "core/providers/provider_container.h"
#include "features/invoice_layouts/repositories/invoice_layout_repository.h"

#include <QJsonObject>
#include <QList>

extern const Provider<InvoiceLayoutRepository> invoiceLayoutRepositoryProvider;

using InvoiceDesignOptionsNotifier = FetchNotifier<QList<InvoiceDesignOption>>;
using InvoiceLayoutPageNotifier = FetchNotifier<PaginatedResponse<InvoiceLayout>>;
using InvoiceLayoutsNotifier = FetchNotifier<QList<InvoiceLayout>>;
using InvoiceSchemesNotifier = FetchNotifier<QList<QJsonObject>>;

// The designs a layout may choose, from the server.
extern const Provider<InvoiceDesignOptionsNotifier> invoiceDesignOptionsProvider;
// One page of layouts, by page number.
extern const ProviderFamily<InvoiceLayoutPageNotifier, int> paginatedInvoiceLayoutsProvider;
// Every layout of the business (all pages), for the invoice settings screen.
extern const Provider<InvoiceLayoutsNotifier> invoiceLayoutsProvider;
// The invoice schemes as the server lists them, for the invoice settings screen.
extern const Provider<InvoiceSchemesNotifier> invoiceSchemesProvider;
