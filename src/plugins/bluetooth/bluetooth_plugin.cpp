/*
 * Finds Bluetooth LE devices and opens write links to receipt printers. A scanner reports names
 * and addresses; connectPrinter() takes an address, looks for a writable characteristic and
 * returns a link that owns the connection. The waits are coroutine suspensions on Qt signals and
 * timers, so they need a running event loop, and failures to connect or write arrive as
 * std::runtime_error.
 */
#include "plugins/bluetooth/bluetooth_plugin.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QLowEnergyController>
#include <QLowEnergyService>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// A GATT link to a receipt printer: the first characteristic that takes
// writes receives the job, in pieces of the negotiated MTU less the ATT
// header.
class LeLink : public BluetoothPrinterLink
{
public:
    LeLink(std::unique_ptr<QLowEnergyController> controller, std::unique_ptr<QLowEnergyService> service,
           QLowEnergyCharacteristic characteristic)
        : controller_(std::move(controller)), service_(std::move(service)), characteristic_(characteristic)
    {
    }
    ~LeLink() override { close(); }

    // The ATT write header takes 3 bytes, so an MTU of 185 gives 182. The floor of 20 matches the
    // smallest LE MTU, 23, and also covers an MTU that Qt cannot tell and reports as -1.
    int maxWriteSize() const override { return std::max(20, controller_->mtu() - 3); }

    QCoro::Task<void> write(QByteArray chunk) override
    {
        // Where both kinds of write are offered, the confirmed one wins: the coroutine then
        // finishes only once the printer has answered.
        const bool withResponse = characteristic_.properties() & QLowEnergyCharacteristic::Write;
        service_->writeCharacteristic(characteristic_, chunk,
                                      withResponse ? QLowEnergyService::WriteWithResponse
                                                   : QLowEnergyService::WriteWithoutResponse);
        if (withResponse) {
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
        // The destructor calls this too, so a link that is closed already must pass through
        // without a second disconnect.
        if (controller_ && controller_->state() != QLowEnergyController::UnconnectedState)
            controller_->disconnectFromDevice();
    }

private:
    // Members are destroyed in reverse order, so the service goes before the controller that
    // created it; keep this order.
    std::unique_ptr<QLowEnergyController> controller_;
    std::unique_ptr<QLowEnergyService> service_;
    QLowEnergyCharacteristic characteristic_;
};

class LeScanner : public BluetoothScanner
{
public:
    explicit LeScanner(int timeoutMs) { agent_.setLowEnergyDiscoveryTimeout(timeoutMs); }
    ~LeScanner() override { stop(); }

    void start(std::function<void(QString, QString)> found) override
    {
        // Drops the handler of an earlier start(), which would otherwise be called as well for
        // each device.
        QObject::disconnect(&agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, nullptr, nullptr);
        QObject::connect(&agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &agent_,
                         [found](const QBluetoothDeviceInfo& info) {
                             // A bit test, so dual-mode devices (3 & 1) pass along with pure LE
                             // ones (1 & 1), while classic-only ones (2 & 1) do not.
                             if (info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)
                                 found(info.name(), info.address().toString());
                         });
        agent_.start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

    void stop() override
    {
        if (agent_.isActive())
            agent_.stop();
    }

private:
    QBluetoothDeviceDiscoveryAgent agent_;
};

} // namespace

bool BluetoothPlugin::hasAdapter() { return !QBluetoothLocalDevice::allDevices().isEmpty(); }

std::unique_ptr<BluetoothScanner> BluetoothPlugin::createScanner(int timeoutMs)
{
    return std::make_unique<LeScanner>(timeoutMs);
}

QCoro::Task<std::unique_ptr<BluetoothPrinterLink>> BluetoothPlugin::connectPrinter(QString address)
{
    QBluetoothDeviceInfo info(QBluetoothAddress(address), QString(), 0);
    // The info is built from an address alone, not from a scan, so it has to be marked as low
    // energy here.
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    std::unique_ptr<QLowEnergyController> controller(QLowEnergyController::createCentral(info));
    controller->connectToDevice();
    if (!co_await qCoro(controller.get(), &QLowEnergyController::connected, 10s))
        throw std::runtime_error("could not connect to the printer");
    controller->discoverServices();
    if (!co_await qCoro(controller.get(), &QLowEnergyController::discoveryFinished, 10s))
        throw std::runtime_error("the printer's services could not be read");
    for (const QBluetoothUuid& uuid : controller->services()) {
        std::unique_ptr<QLowEnergyService> service(controller->createServiceObject(uuid));
        if (!service)
            continue;
        service->discoverDetails();
        // The 5 s limit counts anew for each state change. After a timeout the service is still
        // searched with the characteristics known so far, and if none is writable the next service
        // gets its turn.
        while (service->state() != QLowEnergyService::RemoteServiceDiscovered
               && service->state() != QLowEnergyService::InvalidService)
            if (!co_await qCoro(service.get(), &QLowEnergyService::stateChanged, 5s))
                break;
        for (const QLowEnergyCharacteristic& c : service->characteristics())
            if (c.properties() & (QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse))
                co_return std::make_unique<LeLink>(std::move(controller), std::move(service), c);
    }
    throw std::runtime_error("the device offers nothing to print to");
}

#include "moc_bluetooth_plugin.cpp"
