/*
 * Starts loading the stored configuration on construction without awaiting it and writes the state
 * back after each change. A setter used before the load ends marks the change, and the load then
 * leaves the state alone.
 */
#include "core/printing/providers/printer_settings_notifier.h"

#include "core/database/app_settings_dao.h"

#include <QCoroTimer>
#include <QPointer>

PrinterSettingsNotifier::PrinterSettingsNotifier(AppSettingsDao& settings) : settings_(settings)
{
    loadTask_.emplace(load());
}

QCoro::Task<void> PrinterSettingsNotifier::load()
{
    // The notifier can be destroyed while the read is suspended; this pointer then turns null, and
    // no member is touched after the wait.
    QPointer<NotifierBase> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await settings_.getValue(kSettingsKey);
    } catch (const std::exception&) {
    }
    if (!self)
        co_return;
    loaded_ = true;
    // A choice made while loading wins over the stored one.
    if (changedBeforeLoad_ || !stored || stored->isEmpty())
        co_return;
    try {
        setState(PrinterConfig::fromJsonText(stored->toUtf8()));
    } catch (const std::exception&) {
        setState(PrinterConfig{});
    }
}

QCoro::Task<void> PrinterSettingsNotifier::whenLoaded()
{
    QPointer<NotifierBase> self(this);
    // Polls every 5 ms and also ends when the notifier is gone, so a waiter is not left hanging.
    while (self && !loaded_)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

QCoro::Task<void> PrinterSettingsNotifier::save()
{
    // The text is taken before the write suspends, so this write carries the state as it was here.
    const QString text = QString::fromUtf8(state().toJsonText());
    co_await settings_.setValue(kSettingsKey, text);
}

QCoro::Task<void> PrinterSettingsNotifier::setPrinter(std::optional<QString> printerName)
{
    if (!loaded_)
        changedBeforeLoad_ = true;
    PrinterConfig next = state();
    next.printerName = std::move(printerName);
    setState(next);
    co_await save();
}

QCoro::Task<void> PrinterSettingsNotifier::toggleDirectPrint(bool enabled)
{
    if (!loaded_)
        changedBeforeLoad_ = true;
    PrinterConfig next = state();
    next.directPrintEnabled = enabled;
    setState(next);
    co_await save();
}
