/*
 * Fills the selling screen's hooks for the receipt, the printer settings and the direct-printing
 * switch. The receipt hook waits for the printer settings, then either sends a PDF to the printer
 * or hands over to preview, which shows the stored invoice page or a generated PDF. These steps
 * are coroutines during which the screen can disappear, so they hold it through a QPointer and
 * test it after waiting, before using it again. The hooks keep a pointer to the container, which
 * must outlive them.
 */
#include "features/pos/views/printing/pos_receipt_printing.h"

#include "core/connectivity/connectivity_service.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/widgets/dialog_fit.h"
#include "core/printing/providers/printing_providers.h"
#include "core/printing/views/printer_settings_screen.h"
#include "core/printing/views/receipt_preview_screen_desktop.h"
#include "core/printing/web_views/invoice_web_view_dialog_desktop.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/screens/pos_invoice_safety.h"
#include "features/pos/views/screens/pos_screen_desktop.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/sell/providers/sell_providers.h"
#include "generated/l10n/s.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The sale is taken by value, so the coroutine has its own copy across its waits. It ends only
// when the dialog it opened has been closed.
QCoro::Task<void> preview(ProviderContainer& c, QPointer<PosScreenDesktop> screen, SellDetailsModel sale)
{
    std::optional<QString> invoiceUrl;
    // A sale with an id of 0 or less is not looked up; it has no address then and goes on to the
    // PDF.
    if (sale.id > 0)
        invoiceUrl = co_await c.read(sellRepositoryProvider).storedInvoiceUrl(sale.id);
    if (!screen)
        co_return;
    // The connection is read after the lookup, so a change during that wait counts. Being offline,
    // no address or an empty address each lead to the PDF below.
    if (c.read(isConnectedProvider).value() && invoiceUrl && !invoiceUrl->isEmpty()) {
        logger().info(QStringLiteral("[Preview] Online with URL. Showing WebView for: ") + *invoiceUrl);
        // The selling screen is replaced when the connection comes or goes,
        // possibly while this dialog runs: the dialog belongs to the window,
        // which outlives the screen, and is deleted only if still there.
        const QPointer<InvoiceWebViewDialogDesktop> dialog = new InvoiceWebViewDialogDesktop(
            saleDocumentPrintingFor(c), *invoiceUrl, S::of(screen).pos_invoiceWindowTitle(sale.invoiceNo), sale.id,
            screen->window());
        dialog->exec();
        // If the window was destroyed while the dialog ran, the pointer is null by now and
        // deleting it does nothing.
        delete dialog.data();
        co_return;
    }
    const QString pageType = pdfPageTypeName(c.read(selectedPrintFormatProvider).state());
    logger().info(QStringLiteral("[Preview] Offline or no URL. Generating local PDF for sell ID: %1").arg(sale.id));
    const QByteArray pdf = co_await c.read(sellRepositoryProvider).generateInvoiceDocument(sale.id, pageType);
    if (!screen)
        co_return;
    // Owned by the window and held by a QPointer for the same reason as the web dialog above.
    const QPointer<QDialog> dialog = new QDialog(screen->window());
    // The window names the sale, as the page inside it does, not the program.
    dialog->setWindowTitle(S::of(screen).receipt_invoiceNo() + QLatin1Char(' ') + sale.invoiceNo);
    fitToScreen(dialog);
    dialog->setMaximumSize(800, 700);
    dialog->resize(760, 680);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new ReceiptPreviewScreenDesktop(pdf, posinvoice::receiptFileName(sale.invoiceNo), dialog), 1);
    auto* close = new QPushButton(S::of(screen).common_close(), dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    dialog->exec();
    delete dialog.data();
}

} // namespace

void addPosReceiptPrinting(PosScreenHooks& hooks, ProviderContainer& container)
{
    ProviderContainer* c = &container;
    // The lambda's own c is used after waits, so the function object stored in the hook must stay
    // alive until the receipt is finished.
    hooks.receipt = [c](PosScreenDesktop& screen, SellDetailsModel sale) -> QCoro::Task<void> {
        QPointer<PosScreenDesktop> self(&screen);
        PrinterSettingsNotifier& settings = c->read(printerSettingsProvider);
        // Without this wait, a sale finished soon after the start could be handled with settings
        // that are not loaded yet.
        co_await settings.whenLoaded();
        // A copy, so a change of the settings while the PDF is made does not affect this receipt.
        const PrinterConfig config = settings.state();
        if (!self)
            co_return;
        if (config.directPrintEnabled && config.hasPrinter()) {
            const QString pageType = pdfPageTypeName(c->read(selectedPrintFormatProvider).state());
            PrinterService& printer = c->read(printerServiceProvider);
            const QByteArray pdf = co_await c->read(sellRepositoryProvider).generateInvoiceDocument(sale.id, pageType);
            if (!self)
                co_return;
            // The texts are owned here rather than borrowed from the screen, because printing goes
            // on even if the screen is gone before it ends.
            const std::unique_ptr<S> s = lookupS(l10n::localeAt(self));
            co_await printer.printPdfBytes(pdf, *s);
            // Reached only when printing did not throw; a failure goes to whoever awaits the hook,
            // with no success message shown.
            if (self)
                self->showPosInfoBar(S::of(self).pos_print_sentToPrinter(), PosSeverity::success);
            co_return;
        }
        // The warning does not end the step: the receipt is still previewed below.
        if (config.directPrintEnabled)
            self->showPosInfoBar(S::of(self).pos_print_noPrinterSelected(), PosSeverity::warning);
        co_await preview(*c, self, sale);
    };
    hooks.printerSettings = [c](PosScreenDesktop& screen) {
        PrinterSettingsScreen dialog(*c, &screen);
        dialog.exec();
    };
    hooks.directPrint.enabled = [](ProviderContainer& c) { return c.read(printerSettingsProvider).state().directPrintEnabled; };
    hooks.directPrint.set = [](ProviderContainer& c, bool on) {
        // The settings and the new value are passed as parameters so that they live in the
        // coroutine. A standard exception is logged and goes no further, so the caller's wait ends
        // normally even if the choice was not stored.
        return [](PrinterSettingsNotifier* settings, bool on) -> QCoro::Task<void> {
            try {
                co_await settings->toggleDirectPrint(on);
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[PrinterSettings] Could not store the direct-printing choice: "), e);
            }
        }(&c.read(printerSettingsProvider), on);
    };
    // The callback carries no value; the caller reads enabled again to learn the new state.
    hooks.directPrint.watch = [](ProviderContainer& c, QObject* context, std::function<void()> changed) {
        c.listen(printerSettingsProvider, context,
                 std::function<void(PrinterSettingsNotifier&)>([changed](PrinterSettingsNotifier&) { changed(); }));
    };
}
