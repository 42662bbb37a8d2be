/*
 * Declares the printing plugin, whose calls take the printer from the caller each time instead of
 * keeping one.
 */
#pragma once

#include "core/plugins/print_backend.h"

#include <QObject>

// Printers and the print dialog on Qt Print Support.
class PrintPlugin : public QObject, public PrintBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PosPrintBackend_iid)
    Q_INTERFACES(PrintBackend)
public:
    std::unique_ptr<QPrinter> createPrinter(const QString& documentName, const QString& printerName) override;
    bool isValid(const QPrinter& printer) override;
    // The dialog works on the caller's printer through the pointer, so the printer must outlive
    // it. The parent owns the dialog; with a null parent the caller does.
    QDialog* createPrintDialog(QPrinter* printer, QWidget* parent) override;
    QList<SystemPrinterListing> availablePrinters() override;
    QPaintDevice* paintDevice(QPrinter& printer) override;
    int resolution(const QPrinter& printer) override;
    void setDocumentName(QPrinter& printer, const QString& name) override;
    void setFullPage(QPrinter& printer, bool full) override;
    bool setPageLayout(QPrinter& printer, const QPageLayout& layout) override;
    void setPageOrientation(QPrinter& printer, QPageLayout::Orientation orientation) override;
    void setPageMargins(QPrinter& printer, const QMarginsF& margins, QPageLayout::Unit unit) override;
    bool newPage(QPrinter& printer) override;
};
