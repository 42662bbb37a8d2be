/*
 * Declares the Bluetooth plugin; scanners and links pass to the caller as unique_ptr, and
 * connectPrinter() takes its address by value so that the coroutine keeps it across suspensions.
 */
#pragma once

#include "core/plugins/bluetooth_backend.h"

#include <QObject>

// Bluetooth LE receipt printers on Qt Bluetooth.
class BluetoothPlugin : public QObject, public BluetoothBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PosBluetoothBackend_iid)
    Q_INTERFACES(BluetoothBackend)
public:
    bool hasAdapter() override;
    std::unique_ptr<BluetoothScanner> createScanner(int timeoutMs) override;
    QCoro::Task<std::unique_ptr<BluetoothPrinterLink>> connectPrinter(QString address) override;
};
