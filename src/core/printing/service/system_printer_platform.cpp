/*
 * Connects printing to the machine through the optional Bluetooth and print modules. Scanning
 * depends on a scanner that exists only after a successful Bluetooth initialisation, whereas
 * connecting to a printer fetches the module itself. Listing printers tolerates a missing print
 * module.
 */
#include "core/printing/service/printer_platform.h"

#include "core/logging/logger.h"
#include "core/plugins/bluetooth_backend.h"
#include "core/plugins/plugin_loader.h"
#include "core/plugins/print_backend.h"
#include "core/printing/service/pdf_printing.h"

#include <QPointer>
#include <QPrinter>

namespace {

class SystemPrinterPlatform : public PrinterPlatform
{
public:
    // The Bluetooth stack is loaded here, the first time printing asks for it.
    bool initializeBluetooth() override
    {
        BluetoothBackend* bluetooth = plugins::backend<BluetoothBackend>(kBluetoothModule);
        // Both the module and an adapter are needed; the null check must come first.
        const bool available = bluetooth && bluetooth->hasAdapter();
        // An existing scanner is kept, so repeated initialisation does not replace one that may be
        // scanning.
        if (available && !scanner_)
            scanner_ = bluetooth->createScanner(15000);
        return available;
    }

    // Later scan calls do nothing until Bluetooth is initialised again.
    void releaseBluetooth() override { scanner_.reset(); }

    void startBluetoothScan(std::function<void(QString, QString)> found) override
    {
        if (scanner_)
            scanner_->start(std::move(found));
    }

    void stopBluetoothScan() override
    {
        if (scanner_)
            scanner_->stop();
    }

    QList<DiscoveredPrinter> systemPrinters() override
    {
        // Stays empty when the print module cannot be had, so discovery can still offer Bluetooth
        // printers.
        QList<DiscoveredPrinter> out;
        PrintBackend* print = plugins::backend<PrintBackend>(kPrintModule);
        if (!print)
            return out;
        for (const SystemPrinterListing& info : print->availablePrinters()) {
            DiscoveredPrinter p;
            p.name = info.name;
            p.kind = DiscoveredPrinter::Kind::desktop;
            p.model = info.makeAndModel;
            p.location = info.location;
            p.comment = info.description;
            out.append(p);
        }
        return out;
    }

    // Nothing is awaited here: the pages are drawn in one go, and the calling thread is busy until
    // the last one is done. Errors reach the caller when it awaits the task.
    QCoro::Task<void> printPdf(QString printerName, QByteArray pdf, QString jobName) override
    {
        PrintBackend& print = plugins::printing();
        const std::unique_ptr<QPrinter> printer = print.createPrinter(jobName, printerName);
        // Checked before the PDF is opened, so an unusable printer is reported by name.
        if (!print.isValid(*printer))
            throw std::runtime_error(QStringLiteral("the printer %1 cannot be used").arg(printerName).toStdString());
        printPdfOnPrinter(*printer, pdf, jobName);
        co_return;
    }

    QCoro::Task<std::unique_ptr<BluetoothPrinterLink>> connectBluetooth(QString address) override
    {
        BluetoothBackend* bluetooth = plugins::backend<BluetoothBackend>(kBluetoothModule);
        if (!bluetooth)
            throw std::runtime_error("Bluetooth is not available on this computer");
        // The address is moved into the call, as it is not needed afterwards.
        co_return co_await bluetooth->connectPrinter(std::move(address));
    }

private:
    // Null before initialisation, without an adapter and after release; starting and stopping a
    // scan check for that.
    std::unique_ptr<BluetoothScanner> scanner_;
};

} // namespace

std::shared_ptr<PrinterPlatform> makeSystemPrinterPlatform() { return std::make_shared<SystemPrinterPlatform>(); }
