/*
 * Wires the printing objects together through providers. Both settings notifiers are built on the
 * app settings DAO; the print service gets the platform and a callback that reads the printer
 * settings. The discovery notifier sits on top of that service and starts a search as soon as it
 * is created.
 */
#include "core/printing/providers/printing_providers.h"

#include "core/database/database_providers.h"
#include "core/database/core_dao_providers.h"

const Provider<InvoiceTemplateNotifier> invoiceTemplateProvider{
    QStringLiteral("invoiceTemplate"),
    [](Ref& ref) { return std::make_unique<InvoiceTemplateNotifier>(ref.watch(appSettingsDaoProvider)); }};

const Provider<PrinterSettingsNotifier> printerSettingsProvider{
    QStringLiteral("printerSettings"),
    [](Ref& ref) { return std::make_unique<PrinterSettingsNotifier>(ref.watch(appSettingsDaoProvider)); }};

const Provider<std::shared_ptr<PrinterPlatform>> printerPlatformProvider{
    QStringLiteral("printerPlatform"),
    [](Ref&) { return std::make_unique<std::shared_ptr<PrinterPlatform>>(makeSystemPrinterPlatform()); }};

const Provider<PrinterService> printerServiceProvider{QStringLiteral("printerService"), [](Ref& ref) {
    // The service asks for the state at each call, so a printer chosen later is used without
    // rebuilding the service.
    PrinterSettingsNotifier* settings = &ref.read(printerSettingsProvider);
    auto service = std::make_unique<PrinterService>([settings] { return settings->state(); },
                                                    ref.read(printerPlatformProvider));
    // Discovery skips the Bluetooth scan until this has run.
    service->initialize();
    return service;
}};

DiscoveredPrintersNotifier::DiscoveredPrintersNotifier(PrinterService& service) : service_(service) { rediscover(); }

void DiscoveredPrintersNotifier::rediscover()
{
    PrinterService* service = &service_;
    // The task handle is kept in the notifier, and a new search replaces the previous handle.
    running_.emplace(load([service]() -> QCoro::Task<QList<DiscoveredPrinter>> {
        co_return co_await service->discoverPrinters();
    }));
}

const Provider<DiscoveredPrintersNotifier> discoveredPrintersProvider{
    QStringLiteral("discoveredPrinters"),
    [](Ref& ref) { return std::make_unique<DiscoveredPrintersNotifier>(ref.read(printerServiceProvider)); },
    ProviderOptions{.autoDispose = true}};
