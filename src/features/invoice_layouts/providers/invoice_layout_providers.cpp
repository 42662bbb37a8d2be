/*
 * Supplies the invoice layout screens with their server data. Four builders watch the repository
 * provider and hand a fetch notifier a closure that calls one repository getter; these providers
 * are auto-disposed, while the repository's own provider takes no such option. The repository
 * provider is defined last, which does no harm because a builder looks it up only when it runs.
 */
#include "features/invoice_layouts/providers/invoice_layout_providers.h"

namespace {
constexpr ProviderOptions kAutoDispose{.autoDispose = true};
}

const Provider<InvoiceDesignOptionsNotifier> invoiceDesignOptionsProvider{
    QStringLiteral("invoiceDesignOptions"),
    [](Ref& ref) {
        InvoiceLayoutRepository* repository = &ref.watch(invoiceLayoutRepositoryProvider);
        return std::make_unique<InvoiceDesignOptionsNotifier>([repository] { return repository->getDesignOptions(); });
    },
    kAutoDispose};

const ProviderFamily<InvoiceLayoutPageNotifier, int> paginatedInvoiceLayoutsProvider{
    QStringLiteral("paginatedInvoiceLayouts"),
    [](Ref& ref, const int& page) {
        InvoiceLayoutRepository* repository = &ref.watch(invoiceLayoutRepositoryProvider);
        // Copied by value: the closure lives on in the notifier after this builder returns, when
        // the reference to the page may no longer hold.
        const int p = page;
        return std::make_unique<InvoiceLayoutPageNotifier>([repository, p] { return repository->getLayouts(p); });
    },
    kAutoDispose};

const Provider<InvoiceLayoutsNotifier> invoiceLayoutsProvider{
    QStringLiteral("invoiceLayouts"),
    [](Ref& ref) {
        InvoiceLayoutRepository* repository = &ref.watch(invoiceLayoutRepositoryProvider);
        return std::make_unique<InvoiceLayoutsNotifier>([repository] { return repository->getAllLayouts(); });
    },
    kAutoDispose};

const Provider<InvoiceSchemesNotifier> invoiceSchemesProvider{
    QStringLiteral("invoiceSchemes"),
    [](Ref& ref) {
        InvoiceLayoutRepository* repository = &ref.watch(invoiceLayoutRepositoryProvider);
        return std::make_unique<InvoiceSchemesNotifier>([repository] { return repository->getSchemes(); });
    },
    kAutoDispose};

const Provider<InvoiceLayoutRepository> invoiceLayoutRepositoryProvider{
    QStringLiteral("invoiceLayoutRepository"),
    &createService<InvoiceLayoutRepository>};
