/*
 * Turns a cash register into a PDF with a job name and passes both to a replaceable runner or,
 * when none is set, to a print dialog. The dialog path draws every PDF page as an image onto the
 * chosen printer, and throws AppException if the PDF does not load or the printer does not start.
 */
#include "features/cash_register/views/desktop/widgets/register_print.h"

#include "core/utils/app_exception.h"
#include "features/business_details/models/business_details.h"
#include "features/cash_register/service/cash_register_printer_service.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

namespace {

RegisterPrintRunner& runner()
{
    // Starts out empty, which printRegisterReport tests to fall back to the dialog.
    static RegisterPrintRunner r;
    return r;
}

// The PDF's pages, rasterised at the printer's resolution, whatever page
// format the dialog chose.
QCoro::Task<void> printWithDialog(QWidget* parent, QByteArray pdf, QString jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(jobName);
    if (dialog.exec() != QDialog::Accepted)
        co_return;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::ReadOnly);
    // Declared after the buffer it reads from, so it is destroyed first.
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        throw AppException(QStringLiteral("The register report could not be prepared for printing."));
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppException(QStringLiteral("The printer could not be started."));
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        const QRect target = painter.viewport();
        // The smaller ratio keeps the whole page visible and its proportions intact. A 600 x 800
        // point page on a 4800 x 6000 viewport gives min(8, 7.5) = 7.5, so 4500 x 6000 pixels.
        const double scale = std::min(target.width() / points.width(), target.height() / points.height());
        const QSize pixels(int(points.width() * scale), int(points.height() * scale));
        painter.drawImage(QRect(QPoint(0, 0), pixels), document.render(page, pixels));
    }
    painter.end();
}

} // namespace

void setRegisterPrintRunner(RegisterPrintRunner r) { runner() = std::move(r); }

QCoro::Task<void> printRegisterReport(QWidget* parent, const S& s, CashRegister reg, BusinessDetails business)
{
    const QByteArray pdf = CashRegisterPrinterService::generatePdf(s, reg, business);
    const QString job = CashRegisterPrinterService::jobName(reg);
    if (runner())
        co_await runner()(parent, pdf, job);
    else
        co_await printWithDialog(parent, pdf, job);
}
