#pragma once

#include "core/plugins/bluetooth_backend.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A printer that discovery found. Its kind is shown to the user as
// "desktop", "bluetooth" or "usb".
struct DiscoveredPrinter {
    enum class Kind { desktop, bluetooth, usb };
    std::optional<QString> name;
    Kind kind = Kind::desktop;
    QString address; // Bluetooth address
    QString model, location, comment;

    QString kindName() const;
    bool operator==(const DiscoveredPrinter&) const = default;
};

// What printing needs of the machine: the system print service (list the
// printers, print a PDF on one) and the receipt-printer connector (scan for
// Bluetooth LE printers, connect to one). Tests use a fake.
class PrinterPlatform
{
public:
    virtual ~PrinterPlatform() = default;
    // False when the machine has no Bluetooth support (logged, not fatal).
    virtual bool initializeBluetooth() = 0;
    virtual void releaseBluetooth() = 0;
    // Calls `found` with each named LE device while the scan runs.
    virtual void startBluetoothScan(std::function<void(QString name, QString address)> found) = 0;
    virtual void stopBluetoothScan() = 0;
    virtual QList<DiscoveredPrinter> systemPrinters() = 0;
    // Prints every page of the PDF on the named system printer, on paper of
    // the document's own page size; completes when the job is handed over.
    virtual QCoro::Task<void> printPdf(QString printerName, QByteArray pdf, QString jobName) = 0;
    // Throws when it cannot connect.
    virtual QCoro::Task<std::unique_ptr<BluetoothPrinterLink>> connectBluetooth(QString address) = 0;
};

// The platform of this machine: Qt Print Support over CUPS, Qt Bluetooth LE.
std::shared_ptr<PrinterPlatform> makeSystemPrinterPlatform();
