#pragma once

#include "core/printing/models/printer_config.h"
#include "core/printing/service/escpos_raster.h"
#include "core/printing/service/printer_platform.h"

#include <QCoroTask>
#include <QImage>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

class S;

class PrintError : public std::runtime_error
{
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Sends a finished receipt PDF to the configured printer: a system printer
// gets the PDF on paper of the document's own size; a Bluetooth LE receipt
// printer gets the first page rasterised at 150 dpi as ESC/POS raster.
// USB receipt printers, which the connector cannot print on, are not offered.
class PrinterService
{
public:
    PrinterService(std::function<PrinterConfig()> config, std::shared_ptr<PrinterPlatform> platform,
                   std::chrono::milliseconds scanWindow = std::chrono::seconds(5));
    ~PrinterService();

    void initialize();
    // Clears the list, scans Bluetooth LE for the scan window, adds the
    // system printers; LE results keep arriving after it returns.
    QCoro::Task<QList<DiscoveredPrinter>> discoverPrinters();
    QList<DiscoveredPrinter> devices() const { return devices_; }
    // Throws PrintError with one of the catalogue's printer texts.
    QCoro::Task<void> printPdfBytes(QByteArray pdf, const S& s);
    void dispose();

    escpos::RasterOptions rasterOptions;

    // The first page of a PDF at `dpi`, on white.
    static QImage rasterizeFirstPage(const QByteArray& pdf, int dpi = 150);

private:
    void addDevice(const DiscoveredPrinter& device);

    std::function<PrinterConfig()> config_;
    std::shared_ptr<PrinterPlatform> platform_;
    std::chrono::milliseconds scanWindow_;
    QList<DiscoveredPrinter> devices_;
    bool bluetoothReady_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
