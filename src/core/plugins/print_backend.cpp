/*
 * Turns the print module's root object into a usable reference and runs the print dialog against a
 * fresh printer, which reaches the caller only when the dialog was accepted.
 */
#include "core/plugins/print_backend.h"

#include "core/plugins/plugin_loader.h"

#include <QDialog>
#include <QPrinter> // the type only: its code is the module's

#include <stdexcept>

namespace plugins {

PrintBackend& printing()
{
    PrintBackend* backend = plugins::backend<PrintBackend>(kPrintModule);
    if (!backend)
        throw std::runtime_error("Printing is not installed on this computer (the module pos_print was not found)");
    return *backend;
}

std::unique_ptr<QPrinter> choosePrinter(QWidget* parent, const QString& documentName,
                                        const std::function<void(QDialog&)>& prepare,
                                        const std::optional<QPageLayout>& layout)
{
    PrintBackend& print = printing();
    std::unique_ptr<QPrinter> printer = print.createPrinter(documentName);
    if (layout)
        print.setPageLayout(*printer, *layout);
    // The dialog gets a raw pointer to the printer. Declared after it, the dialog is destroyed
    // first, so it never outlives what it points to.
    const std::unique_ptr<QDialog> dialog(print.createPrintDialog(printer.get(), parent));
    if (prepare)
        prepare(*dialog);
    if (dialog->exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

} // namespace plugins
