#pragma once

#include "core/providers/notifier.h"
#include "core/printing/models/invoice_template.h"
#include "core/providers/task_scope.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class AppSettingsDao;

// The invoice template settings, loaded from the app settings when created
// and written back after every change. Until the load finishes readers see
// the built-in settings; an edit made meanwhile is applied to what the load
// brings, not lost. Stored settings that cannot be read are kept in storage
// (and copied aside before a later edit replaces them) and reported through
// loadError(); the built-ins are used in the meantime.
class InvoiceTemplateNotifier : public Notifier<InvoiceTemplateSettings>
{
public:
    static inline const QString kSettingsKey = QStringLiteral("invoice_template_settings_v4_dynamic_layout");
    static inline const QString kUnreadableCopyKey = QStringLiteral("invoice_template_settings_v4_dynamic_layout_unreadable");

    explicit InvoiceTemplateNotifier(AppSettingsDao& settings);

    void updateTemplate(const QString& templateId, const SingleInvoiceTemplate& invoiceTemplate);
    void resetToDefaults();

    bool isLoaded() const { return loaded_; }
    // Why the stored settings could not be read; none when they could.
    const std::optional<QString>& loadError() const { return loadError_; }
    // Completes when the load has finished (at once when it has).
    QCoro::Task<void> whenLoaded();
    // Completes when every save started so far is written.
    QCoro::Task<void> whenSaved();

private:
    using Edit = std::function<std::optional<InvoiceTemplateSettings>(const InvoiceTemplateSettings&)>;
    QCoro::Task<void> load();
    void apply(Edit edit);
    void save();

    AppSettingsDao& settings_;
    bool loaded_ = false;
    std::optional<QString> loadError_;
    std::optional<QString> unreadableText_;
    QList<Edit> pendingEdits_;
    int savesRunning_ = 0;
    std::optional<QCoro::Task<void>> loadTask_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};
