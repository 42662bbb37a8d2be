/*
 * Prepares the PDF of one register and passes it to the runner that was set, or to the print
 * dialog when there is none. Exceptions from either step are not caught here and reach whoever
 * awaits printRegisterReport().
 */
#include "features/cash_register/views/register_print.h"

#include "core/plugins/print_backend.h"
#include "core/widgets/dialog_fit.h"
#include "features/business_details/models/business_details.h"
#include "features/cash_register/service/cash_register_printer_service.h"
#include "core/printing/service/pdf_printing.h"

#include <QPointer>
#include <QDialog>
#include <QPrinter>

namespace {

// One runner for the whole program, made on first use and empty until one is set.
RegisterPrintRunner& runner()
{
    static RegisterPrintRunner r;
    return r;
}

QCoro::Task<void> printWithDialog(QWidget* parent, QByteArray pdf, QString jobName)
{
    // Without a printer the job ends quietly, and the caller sees the same result as after a
    // successful print.
    const std::unique_ptr<QPrinter> printer = plugins::choosePrinter(parent, jobName, [&jobName](QDialog& dialog) {
        fitToScreen(&dialog);
        dialog.setWindowTitle(jobName);
    });
    if (!printer)
        co_return;
    // Whatever paper the dialog chose, the roll page keeps its own size.
    printPdfOnPrinter(*printer, pdf, jobName);
}

} // namespace

void setRegisterPrintRunner(RegisterPrintRunner r) { runner() = std::move(r); }

QCoro::Task<void> printRegisterReport(QWidget* parent, const CashRegisterPrinterService& printer, const S& s,
                                      CashRegister reg, BusinessDetails business)
{
    // A null parent is allowed, so the test below tells "never had a parent" from "the parent was
    // destroyed during the wait"; only the second stops the job.
    QPointer<QWidget> owner(parent);
    const QByteArray pdf = co_await printer.generatePdf(s, reg, business);
    const QString job = CashRegisterPrinterService::jobName(reg);
    // The dialog that asked went away while the document was prepared.
    if (parent && !owner)
        co_return;
    if (runner())
        co_await runner()(owner, pdf, job);
    else
        co_await printWithDialog(owner, pdf, job);
}
