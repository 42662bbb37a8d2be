#pragma once

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QPaintDevice;
class QPrinter;
class QWidget;

// The system's printers and print dialog, from the module "pos_print" (it
// links the toolkit's print support, which only printing needs). The program
// holds printers as QPrinter, made and worked here: code outside the module
// never calls the toolkit's printer itself, so the program does not link it.

// One printer the system lists.
struct SystemPrinterListing {
    QString name;
    QString makeAndModel;
    QString location;
    QString description;
};

class PrintBackend
{
public:
    virtual ~PrintBackend() = default;
    // A high-resolution printer for the document `documentName`: the
    // system's default printer, or `printerName` when given.
    virtual std::unique_ptr<QPrinter> createPrinter(const QString& documentName, const QString& printerName = {}) = 0;
    // Whether `printer` names a printer that can be used.
    virtual bool isValid(const QPrinter& printer) = 0;
    // The system's print dialog for `printer`, not yet shown; the caller shows
    // it and frees it.
    virtual QDialog* createPrintDialog(QPrinter* printer, QWidget* parent) = 0;
    virtual QList<SystemPrinterListing> availablePrinters() = 0;

    // Drawing on a printer: its paint device, its resolution in dots per inch,
    // and the page set-up between pages.
    virtual QPaintDevice* paintDevice(QPrinter& printer) = 0;
    virtual int resolution(const QPrinter& printer) = 0;
    virtual void setDocumentName(QPrinter& printer, const QString& name) = 0;
    // Pages drawn edge to edge (the document brings its own margins).
    virtual void setFullPage(QPrinter& printer, bool full) = 0;
    virtual bool setPageLayout(QPrinter& printer, const QPageLayout& layout) = 0;
    virtual void setPageOrientation(QPrinter& printer, QPageLayout::Orientation orientation) = 0;
    virtual void setPageMargins(QPrinter& printer, const QMarginsF& margins, QPageLayout::Unit unit) = 0;
    virtual bool newPage(QPrinter& printer) = 0;
};

#define PosPrintBackend_iid "com.morquent.pos.PrintBackend/1.0"
Q_DECLARE_INTERFACE(PrintBackend, PosPrintBackend_iid)

inline const QString kPrintModule = QStringLiteral("pos_print");

namespace plugins {
// The print module; throws std::runtime_error saying so when it is missing.
PrintBackend& printing();
// The system's print dialog, modal over `parent`, for a new printer of
// `documentName` (offering the paper of `layout` when given); `prepare` sets
// the dialog up before it shows (its size and title). The printer as the user
// set it up, or nullptr when cancelled.
std::unique_ptr<QPrinter> choosePrinter(QWidget* parent, const QString& documentName,
                                        const std::function<void(QDialog&)>& prepare = {},
                                        const std::optional<QPageLayout>& layout = std::nullopt);
} // namespace plugins
