/*
 * Holds the invoice template settings as state and keeps them in step with one text in the
 * settings store. The constructor starts load() while the built-in settings already serve as
 * state. Edits pass through apply(), which changes the state at once and calls save(). Edits made
 * before loading ends are also queued, then replayed on the stored settings. The object may be
 * destroyed while a coroutine waits, so a QPointer is tested before members are used again.
 */
#include "core/printing/providers/invoice_template_notifier.h"

#include "core/database/app_settings_dao.h"
#include "core/logging/logger.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

InvoiceTemplateNotifier::InvoiceTemplateNotifier(AppSettingsDao& settings)
    : Notifier(InvoiceTemplateSettings::initial()), settings_(settings)
{
    loadTask_.emplace(load());
}

QCoro::Task<void> InvoiceTemplateNotifier::load()
{
    QPointer<NotifierBase> self(this);
    logger().info(QStringLiteral("[InvoiceTemplate] Loading invoice template settings."));
    std::optional<QString> stored;
    try {
        stored = co_await settings_.getValue(kSettingsKey);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        logger().error(QStringLiteral("[InvoiceTemplate] Could not read the stored template settings: "), e);
        // Set after a failed read too, otherwise whenLoaded() would wait for ever and save() would
        // keep returning early.
        loaded_ = true;
        co_return;
    }
    if (!self)
        co_return;
    // Must be set before the save() calls below, which do nothing while it is false.
    loaded_ = true;
    if (!stored || stored->isEmpty()) {
        logger().info(QStringLiteral("[InvoiceTemplate] No stored template settings; storing the built-in ones."));
        save();
        co_return;
    }
    try {
        InvoiceTemplateSettings loaded = InvoiceTemplateSettings::fromJsonText(stored->toUtf8());
        // Edits run in the order they were made, each on the result of the one before. One that
        // returns nothing, such as an update of a template id absent from the stored settings, is
        // skipped.
        for (const Edit& edit : pendingEdits_)
            if (std::optional<InvoiceTemplateSettings> next = edit(loaded))
                loaded = std::move(*next);
        const bool editedMeanwhile = !pendingEdits_.isEmpty();
        pendingEdits_.clear();
        setState(std::move(loaded));
        logger().info(QStringLiteral("[InvoiceTemplate] Template settings loaded."));
        if (editedMeanwhile)
            save();
    } catch (const std::exception& e) {
        loadError_ = QString::fromUtf8(e.what());
        // Kept for the next save(), which copies it to its own key before the settings key is
        // overwritten.
        unreadableText_ = stored;
        logger().error(QStringLiteral("[InvoiceTemplate] The stored template settings cannot be read and are kept "
                                      "unchanged; the built-in templates are used: "),
                       e);
        // An edit made while loading is the user's: it is kept and stored
        // (the unreadable text is copied aside first).
        const bool editedMeanwhile = !pendingEdits_.isEmpty();
        pendingEdits_.clear();
        if (editedMeanwhile)
            save();
    }
}

QCoro::Task<void> InvoiceTemplateNotifier::whenLoaded()
{
    QPointer<NotifierBase> self(this);
    // The pointer is tested first, since loaded_ cannot be read once the object is gone.
    while (self && !loaded_)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

QCoro::Task<void> InvoiceTemplateNotifier::whenSaved()
{
    QPointer<NotifierBase> self(this);
    while (self && savesRunning_ > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

void InvoiceTemplateNotifier::apply(Edit edit)
{
    std::optional<InvoiceTemplateSettings> next = edit(state());
    if (!next)
        return;
    // The edit itself is queued, not its result: replaying an update of one template leaves the
    // other stored templates as they were, where the result would carry the built-in ones.
    if (!loaded_)
        pendingEdits_.append(std::move(edit));
    setState(std::move(*next));
    save();
}

void InvoiceTemplateNotifier::updateTemplate(const QString& templateId, const SingleInvoiceTemplate& invoiceTemplate)
{
    if (!state().templateById(templateId)) {
        logger().warning(QStringLiteral("Attempted to update a non-existent template with id: ") + templateId);
        return;
    }
    apply([templateId, invoiceTemplate](const InvoiceTemplateSettings& current) -> std::optional<InvoiceTemplateSettings> {
        InvoiceTemplateSettings next = current;
        for (auto& entry : next.templates)
            if (entry.first == templateId) {
                entry.second = invoiceTemplate;
                return next;
            }
        return std::nullopt;
    });
}

void InvoiceTemplateNotifier::resetToDefaults()
{
    // Ignores its argument, so a replay after loading also discards the stored settings and the
    // edits queued before it.
    apply([](const InvoiceTemplateSettings&) -> std::optional<InvoiceTemplateSettings> {
        return InvoiceTemplateSettings::initial();
    });
}

void InvoiceTemplateNotifier::save()
{
    // Before the load the stored value is unknown: the save happens once the
    // load has applied the edit to it.
    if (!loaded_)
        return;
    // The text is taken now, so later edits do not alter what this save writes.
    const QString text = QString::fromUtf8(state().toJsonText());
    // Taken out of the member, so that only one save carries the copy.
    std::optional<QString> unreadable = std::exchange(unreadableText_, std::nullopt);
    ++savesRunning_;
    QPointer<NotifierBase> self(this);
    AppSettingsDao& dao = settings_;
    // The lambda captures nothing and gets its values as parameters, because those are kept in the
    // coroutine's frame, while captures would vanish with the temporary lambda. The DAO is held by
    // reference and must outlive the write.
    calls_.start([](AppSettingsDao& dao, QString text, std::optional<QString> unreadable, QPointer<NotifierBase> self,
       int* running) -> QCoro::Task<void> {
        try {
            if (unreadable)
                co_await dao.setValue(kUnreadableCopyKey, *unreadable);
            co_await dao.setValue(kSettingsKey, text);
            logger().debug(QStringLiteral("[InvoiceTemplate] Template settings saved."));
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[InvoiceTemplate] Could not save the template settings: "), e);
        }
        // Also reached after a caught failure, so whenSaved() means that no write is running, not
        // that the last one succeeded. The counter lives in the notifier and is touched only while
        // that exists.
        if (self)
            --*running;
    }(dao, text, unreadable, self, &savesRunning_));
}
