/*
 * Passes print calls on to QPrinter and its relatives in Qt Print Support. The plugin holds no
 * state of its own: createPrinter() hands the printer over to the caller, and the methods that
 * need a printer act on the one they are given.
 */
#include "plugins/print/print_plugin.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

std::unique_ptr<QPrinter> PrintPlugin::createPrinter(const QString& documentName, const QString& printerName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // An empty name leaves the system's default printer in place.
    if (!printerName.isEmpty())
        printer->setPrinterName(printerName);
    printer->setDocName(documentName);
    return printer;
}

bool PrintPlugin::isValid(const QPrinter& printer) { return printer.isValid(); }

QDialog* PrintPlugin::createPrintDialog(QPrinter* printer, QWidget* parent) { return new QPrintDialog(printer, parent); }

QList<SystemPrinterListing> PrintPlugin::availablePrinters()
{
    // The list stays empty on a system without printers.
    QList<SystemPrinterListing> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        out.append({info.printerName(), info.makeAndModel(), info.location(), info.description()});
    return out;
}

QPaintDevice* PrintPlugin::paintDevice(QPrinter& printer) { return &printer; }

int PrintPlugin::resolution(const QPrinter& printer) { return printer.resolution(); }

void PrintPlugin::setDocumentName(QPrinter& printer, const QString& name) { printer.setDocName(name); }

void PrintPlugin::setFullPage(QPrinter& printer, bool full) { printer.setFullPage(full); }

bool PrintPlugin::setPageLayout(QPrinter& printer, const QPageLayout& layout) { return printer.setPageLayout(layout); }

// Whether QPrinter took the orientation is not reported here, unlike in setPageLayout(), which
// returns that answer.
void PrintPlugin::setPageOrientation(QPrinter& printer, QPageLayout::Orientation orientation)
{
    printer.setPageOrientation(orientation);
}

void PrintPlugin::setPageMargins(QPrinter& printer, const QMarginsF& margins, QPageLayout::Unit unit)
{
    printer.setPageMargins(margins, unit);
}

bool PrintPlugin::newPage(QPrinter& printer) { return printer.newPage(); }

#include "moc_print_plugin.cpp"
