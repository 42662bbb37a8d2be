/*
 * Builds the states the initial sync publishes and hands them to whoever reads the provider. Each
 * notifier method composes a complete SyncProgress value and passes it to setState, either from
 * defaults or from a copy of the current state. That choice decides what survives: a step update
 * starts afresh, while errors and skipped records are laid over what was there.
 */
#include "core/sync/sync_progress.h"

SyncProgress SyncProgress::copyWith(std::optional<QString> messageKey_, std::optional<double> percentage_,
                                    std::optional<bool> hasError_,
                                    std::optional<std::optional<QString>> errorMessageKey_,
                                    std::optional<std::optional<QString>> errorDetails_) const
{
    SyncProgress next = *this;
    if (messageKey_)
        next.messageKey = *messageKey_;
    if (percentage_)
        next.percentage = *percentage_;
    if (hasError_)
        next.hasError = *hasError_;
    // The outer optional says whether to change the field, the inner one is the new value:
    // std::nullopt keeps the old key, an engaged outer holding an empty std::optional<QString>
    // clears it.
    if (errorMessageKey_)
        next.errorMessageKey = *errorMessageKey_;
    if (errorDetails_)
        next.errorDetails = *errorDetails_;
    return next;
}

QString SyncProgress::toString() const
{
    const auto opt = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); };
    return QStringLiteral("SyncProgress(messageKey: %1, percentage: %2, hasError: %3, errorMessageKey: %4, "
                          "errorDetails: %5)")
        .arg(messageKey, QString::number(percentage), hasError ? QStringLiteral("true") : QStringLiteral("false"),
             opt(errorMessageKey), opt(errorDetails));
}

void SyncProgressNotifier::update(const QString& messageKey, double percentage)
{
    // Starting from defaults drops an earlier error, its failed steps and the skipped records, so
    // setSkippedRecords has to come after the last update of a run.
    SyncProgress next;
    next.messageKey = messageKey;
    next.percentage = percentage;
    setState(next);
}

void SyncProgressNotifier::setError(const QString& details)
{
    setState(state().copyWith(QStringLiteral("sync_failedTitle"), std::nullopt, true,
                              std::optional<QString>(QStringLiteral("sync_error_prefix")), std::optional<QString>(details)));
}

void SyncProgressNotifier::setStepsFailed(const QStringList& stepKeys)
{
    SyncProgress next = state().copyWith(QStringLiteral("sync_failedTitle"), std::nullopt, true,
                                         std::optional<QString>(QStringLiteral("sync_error_prefix")),
                                         std::optional<QString>(QStringLiteral("Steps failed: ") + stepKeys.join(QStringLiteral(", "))));
    // Set on the copy, as copyWith has no parameter for it; the details already hold the same keys
    // as text, such as "Steps failed: a, b".
    next.failedSteps = stepKeys;
    setState(next);
}

void SyncProgressNotifier::setSkippedRecords(const QStringList& records)
{
    SyncProgress next = state();
    next.skippedRecords = records;
    setState(next);
}

void SyncProgressNotifier::reset() { setState(SyncProgress::initial()); }

const Provider<SyncProgressNotifier> syncProgressProvider{
    QStringLiteral("syncProgress"), [](Ref&) { return std::make_unique<SyncProgressNotifier>(); },
    ProviderOptions{.autoDispose = true}};
