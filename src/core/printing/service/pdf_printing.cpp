/*
 * Opens PDFs through the PDF module and draws them page by page on a printer as images. Printing
 * insists on a readable document and throws otherwise, while the size query quietly answers with
 * an empty size.
 */
#include "core/printing/service/pdf_printing.h"

#include "core/plugins/pdf_backend.h"
#include "core/plugins/plugin_loader.h"
#include "core/plugins/print_backend.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <stdexcept>

std::unique_ptr<PdfPages> openPdfForPrinting(const QByteArray& pdf)
{
    PdfBackend* backend = plugins::backend<PdfBackend>(kPdfModule);
    if (!backend)
        throw std::runtime_error("PDF support is not installed on this computer (the module pos_pdf was not found)");
    std::unique_ptr<PdfPages> pages = backend->open(pdf);
    if (!pages)
        throw std::runtime_error("the document cannot be read as PDF");
    return pages;
}

QSizeF pdfFirstPageSize(const QByteArray& pdf)
{
    PdfBackend* backend = plugins::backend<PdfBackend>(kPdfModule);
    const std::unique_ptr<PdfPages> pages = backend ? backend->open(pdf) : nullptr;
    return pages ? pages->pagePointSize(0) : QSizeF();
}

void printPdfOnPrinter(QPrinter& printer, const QByteArray& pdf, const QString& jobName)
{
    const std::unique_ptr<PdfPages> pages = openPdfForPrinting(pdf);
    // Margins are zero and the orientation stays portrait; the page's own width and height give
    // the shape.
    auto layoutFor = [&](int page) {
        return QPageLayout(QPageSize(pages->pagePointSize(page), QPageSize::Point), QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    };
    PrintBackend& print = plugins::printing();
    print.setDocumentName(printer, jobName);
    print.setFullPage(printer, true);
    // Set before the painter begins, because that starts the first page.
    print.setPageLayout(printer, layoutFor(0));
    QPainter painter;
    if (!painter.begin(print.paintDevice(printer)))
        throw std::runtime_error("the printer did not accept the job");
    // Caps the size of the rendered image; the drawing below stretches it to the page, so a lower
    // resolution does not shrink the print.
    const int dpi = std::min(300, print.resolution(printer));
    for (int page = 0; page < pages->pageCount(); ++page) {
        if (page > 0) {
            // The layout comes before the new page so that the page starts with its own size.
            print.setPageLayout(printer, layoutFor(page));
            print.newPage(printer);
        }
        const QSizeF points = pages->pagePointSize(page);
        // There are 72 points to an inch: a 595 x 842 point page at 300 dpi renders as 2479 x 3508
        // pixels.
        const QImage image = pages->render(page, (points * dpi / 72.0).toSize());
        // Read again for each page, since the paper size may have changed.
        const QRect target = painter.viewport();
        painter.setWindow(0, 0, target.width(), target.height());
        painter.drawImage(QRectF(0, 0, target.width(), target.height()), image);
    }
    painter.end();
}
