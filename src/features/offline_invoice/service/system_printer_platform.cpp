/*
 * Lists the printers known to the system and prints PDFs on them, and finds and connects Bluetooth
 * Low Energy printers. A scan needs an earlier initializeBluetooth call that found an adapter,
 * because that call creates the discovery agent; without the agent, starting and stopping do
 * nothing. Connecting does not use the agent: it works from an address and hands back a link that
 * owns its connection and is then written piece by piece.
 */
#include "features/offline_invoice/service/printer_platform.h"

#include "core/logging/logger.h"
#include "features/offline_invoice/service/pdf_printing.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

using namespace std::chrono_literals;

// A GATT link to a receipt printer: the first characteristic that takes
// writes receives the job, in pieces of the negotiated MTU less the ATT
// header.
class LeLink : public BluetoothPrinterLink
{
public:
    // Takes over the controller and the service, so the connection lasts as long as the link. The
    // characteristic must belong to that service, since all writes go through the pair.
    LeLink(std::unique_ptr<QLowEnergyController> controller, std::unique_ptr<QLowEnergyService> service,
           QLowEnergyCharacteristic characteristic)
        : controller_(std::move(controller)), service_(std::move(service)), characteristic_(characteristic)
    {
    }
    ~LeLink() override { close(); }

    // An MTU of 185 allows 182 bytes and the smallest one, 23, allows 20. The floor of 20 also
    // covers an unknown MTU, which Qt reports as -1.
    int maxWriteSize() const override { return std::max(20, controller_->mtu() - 3); }

    QCoro::Task<void> write(QByteArray chunk) override
    {
        // When the characteristic offers both ways of writing, the confirmed one is used, so the
        // printer's pace governs the job.
        const bool withResponse = characteristic_.properties() & QLowEnergyCharacteristic::Write;
        service_->writeCharacteristic(characteristic_, chunk,
                                      withResponse ? QLowEnergyService::WriteWithResponse
                                                   : QLowEnergyService::WriteWithoutResponse);
        if (withResponse) {
            // The wait gives an empty result after 5 seconds without a confirmation, which ends
            // the job with an error.
            const auto written = co_await qCoro(service_.get(), &QLowEnergyService::characteristicWritten, 5s);
            if (!written)
                throw std::runtime_error("the printer did not confirm a write");
        } else {
            co_await QCoro::sleepFor(5ms); // lets the controller drain its queue
        }
        if (service_->error() != QLowEnergyService::NoError)
            throw std::runtime_error("the printer refused a write");
    }

    void close() override
    {
        // Does nothing once the device is disconnected, so an explicit close followed by the
        // destructor's is fine.
        if (controller_ && controller_->state() != QLowEnergyController::UnconnectedState)
            controller_->disconnectFromDevice();
    }

private:
    // Members are destroyed in reverse order, so the service goes before the controller that
    // created it. Keep the controller declared first.
    std::unique_ptr<QLowEnergyController> controller_;
    std::unique_ptr<QLowEnergyService> service_;
    QLowEnergyCharacteristic characteristic_;
};

class SystemPrinterPlatform : public PrinterPlatform
{
public:
    bool initializeBluetooth() override
    {
        const bool available = !QBluetoothLocalDevice::allDevices().isEmpty();
        // A repeated call keeps the existing agent and with it a scan in progress. The timeout is
        // in milliseconds, so a scan ends by itself after 15 seconds.
        if (available && !agent_) {
            agent_ = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
            agent_->setLowEnergyDiscoveryTimeout(15000);
        }
        return available;
    }

    // Destroying the agent also drops the callback connected to it. A later scan needs
    // initializeBluetooth again.
    void releaseBluetooth() override { agent_.reset(); }

    void startBluetoothScan(std::function<void(QString, QString)> found) override
    {
        if (!agent_)
            return;
        // Removes the callback of an earlier scan; otherwise each further scan would add one more,
        // and a device would be reported to the old receivers too.
        QObject::disconnect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, nullptr, nullptr);
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, agent_.get(),
                         [found](const QBluetoothDeviceInfo& info) {
                             // The configurations are flags, so a device that speaks both classic
                             // and Low Energy Bluetooth passes as well.
                             if (info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)
                                 found(info.name(), info.address().toString());
                         });
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

    void stopBluetoothScan() override
    {
        // Stops only a running scan; the agent stays and can be started again.
        if (agent_ && agent_->isActive())
            agent_->stop();
    }

    QList<DiscoveredPrinter> systemPrinters() override
    {
        QList<DiscoveredPrinter> out;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            DiscoveredPrinter p;
            p.name = info.printerName();
            p.kind = DiscoveredPrinter::Kind::desktop;
            p.model = info.makeAndModel();
            p.location = info.location();
            p.comment = info.description();
            out.append(p);
        }
        return out;
    }

    QCoro::Task<void> printPdf(QString printerName, QByteArray pdf, QString jobName) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(printerName);
        if (!printer.isValid())
            throw std::runtime_error(QStringLiteral("the printer %1 cannot be used").arg(printerName).toStdString());
        printPdfOnPrinter(printer, pdf, jobName);
        // Nothing is awaited here: co_return merely makes the function a coroutine, and the thread
        // is busy until printPdfOnPrinter returns.
        co_return;
    }

    QCoro::Task<std::unique_ptr<BluetoothPrinterLink>> connectBluetooth(QString address) override
    {
        // The address alone is enough, so no scan has to come first. The Low Energy configuration
        // is set by hand because no discovery filled it in.
        QBluetoothDeviceInfo info(QBluetoothAddress(address), QString(), 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        std::unique_ptr<QLowEnergyController> controller(QLowEnergyController::createCentral(info));
        controller->connectToDevice();
        // Only the connected signal is awaited, so a failed attempt shows as this timeout after 10
        // seconds. On any throw the unique_ptr destroys the controller.
        if (!co_await qCoro(controller.get(), &QLowEnergyController::connected, 10s))
            throw std::runtime_error("could not connect to the printer");
        controller->discoverServices();
        if (!co_await qCoro(controller.get(), &QLowEnergyController::discoveryFinished, 10s))
            throw std::runtime_error("the printer's services could not be read");
        for (const QBluetoothUuid& uuid : controller->services()) {
            // The caller owns the service object, and null means the controller could not supply
            // it. Services that turn out unsuitable are freed at the end of their round.
            std::unique_ptr<QLowEnergyService> service(controller->createServiceObject(uuid));
            if (!service)
                continue;
            service->discoverDetails();
            // The state passes through intermediate values, so one signal is not enough. The 5
            // seconds apply to each change, not to the whole loop; after a timeout the
            // characteristics known so far are examined.
            while (service->state() != QLowEnergyService::RemoteServiceDiscovered
                   && service->state() != QLowEnergyService::InvalidService)
                if (!co_await qCoro(service.get(), &QLowEnergyService::stateChanged, 5s))
                    break;
            // The first writable characteristic in the controller's order of services wins. Moving
            // the controller and the service into the link keeps the connection open after this
            // coroutine ends.
            for (const QLowEnergyCharacteristic& c : service->characteristics())
                if (c.properties() & (QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse))
                    co_return std::make_unique<LeLink>(std::move(controller), std::move(service), c);
        }
        throw std::runtime_error("the device offers nothing to print to");
    }

private:
    // Null until initializeBluetooth finds an adapter, and again after releaseBluetooth; the scan
    // methods test it for that reason.
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> agent_;
};

} // namespace

// Each call creates a separate platform with its own discovery agent.
std::shared_ptr<PrinterPlatform> makeSystemPrinterPlatform() { return std::make_shared<SystemPrinterPlatform>(); }
