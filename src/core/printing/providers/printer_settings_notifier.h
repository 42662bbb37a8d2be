#pragma once

#include "core/providers/notifier.h"
#include "core/printing/models/printer_config.h"

#include <QCoroTask>

class AppSettingsDao;

// The chosen receipt printer and the direct-print switch, stored under
// "printer_configuration_v2". A stored value that cannot be read gives the
// default configuration and stays stored until the next change.
class PrinterSettingsNotifier : public Notifier<PrinterConfig>
{
public:
    static inline const QString kSettingsKey = QStringLiteral("printer_configuration_v2");

    explicit PrinterSettingsNotifier(AppSettingsDao& settings);

    // Each completes when the new configuration is written.
    QCoro::Task<void> setPrinter(std::optional<QString> printerName);
    QCoro::Task<void> toggleDirectPrint(bool enabled);
    QCoro::Task<void> whenLoaded();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> save();

    AppSettingsDao& settings_;
    bool loaded_ = false;
    bool changedBeforeLoad_ = false;
    std::optional<QCoro::Task<void>> loadTask_;
};
