#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "core/printing/providers/invoice_template_notifier.h"
#include "core/printing/providers/printer_settings_notifier.h"
#include "core/printing/service/printer_service.h"

// The invoice templates: built from the app settings DAO, loaded at once.
extern const Provider<InvoiceTemplateNotifier> invoiceTemplateProvider;
// The chosen printer and the direct-print switch.
extern const Provider<PrinterSettingsNotifier> printerSettingsProvider;
// The machine's print service and receipt-printer connector (tests override it).
extern const Provider<std::shared_ptr<PrinterPlatform>> printerPlatformProvider;
// Created and initialised on first read; disposed with the container.
extern const Provider<PrinterService> printerServiceProvider;

// One discovery of printers; dropped when no screen watches it, so every
// opening of the printer settings discovers anew.
class DiscoveredPrintersNotifier : public AsyncNotifier<QList<DiscoveredPrinter>>
{
public:
    explicit DiscoveredPrintersNotifier(PrinterService& service);
    void rediscover();

private:
    PrinterService& service_;
    std::optional<QCoro::Task<void>> running_;
};
extern const Provider<DiscoveredPrintersNotifier> discoveredPrintersProvider;
