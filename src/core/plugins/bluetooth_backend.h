#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

// Bluetooth LE receipt printers, from the module "pos_bluetooth" (it links
// the Bluetooth stack, which only printer discovery and printing need).

// An open connection to a Bluetooth LE receipt printer. Writes must not be
// larger than the link accepts in one go.
class BluetoothPrinterLink
{
public:
    virtual ~BluetoothPrinterLink() = default;
    virtual int maxWriteSize() const = 0;
    virtual QCoro::Task<void> write(QByteArray chunk) = 0;
    virtual void close() = 0;
};

// A scan for LE devices; stops when destroyed.
class BluetoothScanner
{
public:
    virtual ~BluetoothScanner() = default;
    // Calls `found` with each LE device seen until stop().
    virtual void start(std::function<void(QString name, QString address)> found) = 0;
    virtual void stop() = 0;
};

class BluetoothBackend
{
public:
    virtual ~BluetoothBackend() = default;
    // Whether the machine has a Bluetooth adapter.
    virtual bool hasAdapter() = 0;
    virtual std::unique_ptr<BluetoothScanner> createScanner(int timeoutMs) = 0;
    // Throws when it cannot connect.
    virtual QCoro::Task<std::unique_ptr<BluetoothPrinterLink>> connectPrinter(QString address) = 0;
};

#define PosBluetoothBackend_iid "com.morquent.pos.BluetoothBackend/1.0"
Q_DECLARE_INTERFACE(BluetoothBackend, PosBluetoothBackend_iid)

inline const QString kBluetoothModule = QStringLiteral("pos_bluetooth");
