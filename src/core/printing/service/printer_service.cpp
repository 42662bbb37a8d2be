/*
 * Finds printers and sends a receipt to the configured one. Printing starts with a fresh
 * discovery, looks the configured name up in the result and then branches on the printer's kind.
 * Discovery collects Bluetooth and system printers in one shared list, which it clears at the
 * start. Both coroutines hold a weak reference to a token owned by the service, and check it after
 * the discovery wait before touching any member.
 */
#include "core/printing/service/printer_service.h"

#include "core/logging/logger.h"
#include "core/plugins/pdf_backend.h"
#include "core/printing/service/pdf_printing.h"
#include "generated/l10n/s.h"

#include <QCoroTimer>
#include <QPainter>

QString DiscoveredPrinter::kindName() const
{
    switch (kind) {
    case Kind::desktop: return QStringLiteral("desktop");
    case Kind::bluetooth: return QStringLiteral("bluetooth");
    case Kind::usb: return QStringLiteral("usb");
    }
    return QStringLiteral("desktop");
}

PrinterService::PrinterService(std::function<PrinterConfig()> config, std::shared_ptr<PrinterPlatform> platform,
                               std::chrono::milliseconds scanWindow)
    : config_(std::move(config)), platform_(std::move(platform)), scanWindow_(scanWindow)
{
}

PrinterService::~PrinterService() { dispose(); }

void PrinterService::initialize()
{
    // Once Bluetooth is ready, further calls do nothing; while it is not, each call tries again.
    if (bluetoothReady_)
        return;
    bluetoothReady_ = platform_->initializeBluetooth();
    logger().info(QStringLiteral("[PrinterService] Initialised (Bluetooth LE %1).")
                      .arg(bluetoothReady_ ? QStringLiteral("available") : QStringLiteral("not available")));
}

void PrinterService::dispose()
{
    if (!platform_)
        return;
    // The scan is stopped before the backend is released. Clearing the flag below makes a second
    // call skip the release.
    platform_->stopBluetoothScan();
    if (bluetoothReady_)
        platform_->releaseBluetooth();
    bluetoothReady_ = false;
}

void PrinterService::addDevice(const DiscoveredPrinter& device)
{
    // Equality covers all fields, so a device reported repeatedly with the same data is listed
    // once, while the same address under another name becomes a second entry.
    if (!devices_.contains(device))
        devices_.append(device);
}

QCoro::Task<QList<DiscoveredPrinter>> PrinterService::discoverPrinters()
{
    // The token dies with the service, so the scan callback and the code after the wait can tell
    // that "this" is no longer valid.
    std::weak_ptr<int> alive = alive_;
    devices_.clear();
    if (bluetoothReady_) {
        // Ends a scan left running by an earlier discovery, as nothing here stops it when the
        // window closes.
        platform_->stopBluetoothScan();
        platform_->startBluetoothScan([this, alive](QString name, QString address) {
            if (alive.expired() || name.isEmpty() || address.isEmpty())
                return;
            DiscoveredPrinter d;
            d.name = name;
            d.kind = DiscoveredPrinter::Kind::bluetooth;
            d.address = address;
            addDevice(d);
        });
    }
    // The wait gives the Bluetooth LE scan time to find printers; without
    // Bluetooth there is nothing to wait for.
    if (bluetoothReady_ && scanWindow_.count() > 0)
        co_await QCoro::sleepFor(scanWindow_);
    // The service may have been destroyed during the sleep; the platform and the list are then
    // gone.
    if (alive.expired())
        co_return {};
    for (const DiscoveredPrinter& p : platform_->systemPrinters())
        addDevice(p);
    // A copy: the task takes a named value it is given by moving from it,
    // which would empty the list this service keeps.
    QList<DiscoveredPrinter> found = devices_;
    co_return found;
}

QImage PrinterService::rasterizeFirstPage(const QByteArray& pdf, int dpi)
{
    const std::unique_ptr<PdfPages> pages = openPdfForPrinting(pdf);
    const QSizeF points = pages->pagePointSize(0);
    const QSize pixels((points * dpi / 72.0).toSize());
    QImage page = pages->render(0, pixels);
    // Rendered pages may have transparent areas; painting over white makes them paper.
    QImage flat(page.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, page);
    return flat;
}

// The PDF is a copy held by the coroutine, but the texts are a reference used after the waits, so
// the caller must keep them alive until the task ends.
QCoro::Task<void> PrinterService::printPdfBytes(QByteArray pdf, const S& s)
{
    const PrinterConfig config = config_();
    if (!config.hasPrinter())
        throw PrintError(s.printerService_noPrinterSelected());
    const QString name = *config.printerName;
    // Taken now: when the service goes while discovery waits, nothing of it
    // may be read, and the print has not happened.
    const QString closed = s.printerService_serviceClosed(name);
    std::weak_ptr<int> alive = alive_;
    // With Bluetooth ready, this takes the whole scan window, even for a system printer.
    const QList<DiscoveredPrinter> found = co_await discoverPrinters();
    if (alive.expired()) {
        logger().warning(QStringLiteral("[PrinterService] Closed while looking for the printer; nothing was printed."));
        throw PrintError(closed);
    }
    std::optional<DiscoveredPrinter> device;
    // The first match wins. Scan results from the window come before the system printers, so a
    // Bluetooth device takes precedence over a system printer of the same name.
    for (const DiscoveredPrinter& d : found)
        if (d.name == name) {
            device = d;
            break;
        }
    if (!device)
        throw PrintError(s.printerService_selectedPrinterNotFound(name));

    switch (device->kind) {
    case DiscoveredPrinter::Kind::desktop: {
        QString failure;
        try {
            bool known = false;
            // The system is asked again just before printing, so a printer that has vanished since
            // discovery gives its own message.
            for (const DiscoveredPrinter& p : platform_->systemPrinters())
                known = known || p.name == name;
            if (!known)
                throw std::runtime_error(s.printerService_desktopPrinterNotFound(name).toStdString());
            co_await platform_->printPdf(name, pdf, QStringLiteral("Receipt"));
        } catch (const std::exception& e) {
            // Errors from the lookup, the PDF and the platform all end up here as text, to be
            // logged and thrown on as one PrintError.
            failure = QString::fromUtf8(e.what());
        }
        if (!failure.isEmpty()) {
            logger().error(QStringLiteral("Error printing directly to desktop printer: ") + failure);
            throw PrintError(s.printerService_directPrintError(failure));
        }
        co_return;
    }
    case DiscoveredPrinter::Kind::bluetooth: {
        QString failure;
        try {
            // The job is built before connecting, so an unreadable PDF fails without opening a
            // link.
            const QByteArray job = escpos::rasterJob(rasterizeFirstPage(pdf, 150), rasterOptions);
            std::unique_ptr<BluetoothPrinterLink> link = co_await platform_->connectBluetooth(device->address);
            // A link takes a limited number of bytes per write: 1000 bytes with a limit of 180 go
            // out as five full writes and one of 100. The minimum of 1 keeps the loop advancing.
            const int chunk = std::max(1, link->maxWriteSize());
            for (qsizetype at = 0; at < job.size(); at += chunk)
                co_await link->write(job.mid(at, chunk));
            link->close();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!failure.isEmpty()) {
            logger().error(QStringLiteral("Error rasterizing or printing to thermal printer: ") + failure);
            throw PrintError(s.printerService_thermalPrintError(failure));
        }
        co_return;
    }
    // Leaves the switch and reaches the "not supported" error below.
    case DiscoveredPrinter::Kind::usb: break;
    }
    throw PrintError(s.printerService_printerNotSupported(name, device->kindName()));
}
