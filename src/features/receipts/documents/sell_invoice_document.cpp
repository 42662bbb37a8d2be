/*
 * Turns a locally stored sale into receipt PDF bytes and plugs that work into the sell feature.
 * The installed callback converts the page type name and starts the generator, which collects the
 * sale, the business details, the templates and the language in turn, then passes them through the
 * receipt mapper to the PDF service. A missing sale, business or template ends the run with an
 * AppException before anything is drawn.
 */
#include "features/receipts/documents/sell_invoice_document.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/theme/locale_provider.h"
#include "core/utils/app_exception.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/receipts/mappers/receipt_mapper.h"
#include "core/printing/pdf/pdf_receipt_service.h"
#include "core/printing/providers/printing_providers.h"
#include "features/sell/providers/sell_providers.h"
#include "generated/l10n/s.h"

#include <QLocale>

// Id 42 asks lookup(42) and, if that is empty, lookup(-42); id -42 is asked once and never turned
// into a positive id.
QCoro::Task<std::optional<SellDetailsModel>> findLocalSale(LocalSaleLookup lookup, qint64 id)
{
    std::optional<SellDetailsModel> sale = co_await lookup(id);
    if (!sale && id > 0)
        sale = co_await lookup(-id);
    co_return sale;
}

// Both references are used after suspension points, so the container and the repository must
// outlive the returned task.
QCoro::Task<QByteArray> generateSellInvoiceDocument(ProviderContainer& container, SellRepository& sales, qint64 id,
                                                    PdfPageType pageType)
{
    SellRepository* repository = &sales;
    LocalSaleLookup lookup = [repository](qint64 modelId) { return repository->getLocalSellDetails(modelId); };
    const std::optional<SellDetailsModel> sale = co_await findLocalSale(lookup, id);
    if (!sale)
        throw AppException(S::of(nullptr).receipt_saleNotFoundLocally(QString::number(id)));
    const std::optional<BusinessDetails> business = co_await container.read(businessDetailsProvider).future();
    if (!business)
        throw AppException(S::of(nullptr).receipt_businessNotLoaded());

    InvoiceTemplateNotifier& templates = container.read(invoiceTemplateProvider);
    // The state is read only once loading has finished; the local copy then stays the same while
    // the PDF is drawn.
    co_await templates.whenLoaded();
    const InvoiceTemplateSettings settings = templates.state();
    const SingleInvoiceTemplate* active = settings.templateFor(pageType);
    if (!active)
        throw AppException(S::of(nullptr).receipt_noActiveTemplate(pdfPageTypeName(pageType)));

    const QString language = container.read(localeProvider).state();
    const std::unique_ptr<S> s = lookupS(QLocale(language));
    // Only a return gets its own heading; for other sales the mapper falls back to the template's
    // heading.
    const std::optional<QString> heading =
        sale->type == QStringLiteral("sell_return") ? std::optional(s->receipt_creditNote()) : std::nullopt;
    const QString customer = sale->contact && sale->contact->name && !sale->contact->name->isEmpty()
                                 ? *sale->contact->name
                                 : s->receipt_walkInCustomer();
    const ReceiptData data = mapTransactionToReceiptData(*business, heading, customer, *s, *sale, *active);
    const PdfReceiptService pdf;
    co_return co_await pdf.generateReceiptPdf(settings, data, language, pageType, *s);
}

void installSellInvoiceDocument(ProviderContainer& container)
{
    // The stored callback keeps this pointer, so the container must live as long as the callback
    // can be called.
    ProviderContainer* c = &container;
    setSellReceiptDocument(container, [c](SellRepository& sales, qint64 id, QString pageType) -> QCoro::Task<QByteArray> {
        // A page type name that is not recognised falls back to roll80 instead of failing.
        const PdfPageType type = pdfPageTypeFromName(pageType).value_or(PdfPageType::roll80);
        co_return co_await generateSellInvoiceDocument(*c, sales, id, type);
    });
}
