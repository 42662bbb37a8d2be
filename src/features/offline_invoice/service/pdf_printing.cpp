/*
 * Measures a PDF's first page and prints a PDF by drawing its pages as images. Both functions open
 * the bytes through LoadedPdf and check the result themselves: an unreadable or empty document
 * gives an empty size when measuring and an exception when printing.
 */
#include "features/offline_invoice/service/pdf_printing.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <stdexcept>

namespace {

// The document reads from the buffer, so the buffer is declared first and destroyed last.
struct LoadedPdf {
    QBuffer buffer;
    QPdfDocument doc;
    explicit LoadedPdf(const QByteArray& pdf)
    {
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        doc.load(&buffer);
    }
};

} // namespace

QSizeF pdfFirstPageSize(const QByteArray& pdf)
{
    LoadedPdf loaded(pdf);
    if (loaded.doc.status() != QPdfDocument::Status::Ready || loaded.doc.pageCount() < 1)
        return {};
    return loaded.doc.pagePointSize(0);
}

void printPdfOnPrinter(QPrinter& printer, const QByteArray& pdf, const QString& jobName)
{
    LoadedPdf loaded(pdf);
    if (loaded.doc.status() != QPdfDocument::Status::Ready || loaded.doc.pageCount() < 1)
        throw std::runtime_error("the document cannot be read as PDF");
    auto layoutFor = [&](int page) {
        return QPageLayout(QPageSize(loaded.doc.pagePointSize(page), QPageSize::Point), QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    };
    printer.setDocName(jobName);
    printer.setFullPage(true);
    // The first page's size must be set before begin(); later sizes are set before newPage(), so
    // that the new page takes them.
    printer.setPageLayout(layoutFor(0));
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the printer did not accept the job");
    // Caps the image size on fine printers. A point is 1/72 inch, so at 300 dpi a page 216 points
    // wide becomes 900 pixels.
    const int dpi = std::min(300, printer.resolution());
    for (int page = 0; page < loaded.doc.pageCount(); ++page) {
        if (page > 0) {
            printer.setPageLayout(layoutFor(page));
            printer.newPage();
        }
        const QSizeF points = loaded.doc.pagePointSize(page);
        const QImage image = loaded.doc.render(page, (points * dpi / 72.0).toSize());
        // Read after the layout change, so the image fills the current page even when page sizes
        // differ.
        const QRect target = painter.viewport();
        painter.setWindow(0, 0, target.width(), target.height());
        painter.drawImage(QRectF(0, 0, target.width(), target.height()), image);
    }
    painter.end();
}
