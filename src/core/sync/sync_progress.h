#pragma once

#include "core/providers/provider.h"

#include <QString>
#include <QStringList>

#include <optional>

// The progress of the initial sync: the catalogue key of the current step, the
// share done, and the error when the run failed.
struct SyncProgress {
    QString messageKey = QStringLiteral("sync_preparing");
    double percentage = 0.0;
    bool hasError = false;
    std::optional<QString> errorMessageKey;
    std::optional<QString> errorDetails;
    // The message keys of the steps that still failed after their retry.
    QStringList failedSteps;
    // Records the downloads left out because they could not be read, each
    // named; the run completed with the rest.
    QStringList skippedRecords;

    static SyncProgress initial() { return {}; }

    SyncProgress copyWith(std::optional<QString> messageKey = {}, std::optional<double> percentage = {},
                          std::optional<bool> hasError = {}, std::optional<std::optional<QString>> errorMessageKey = {},
                          std::optional<std::optional<QString>> errorDetails = {}) const;

    bool operator==(const SyncProgress&) const = default;
    QString toString() const;
};

class SyncProgressNotifier : public Notifier<SyncProgress>
{
public:
    SyncProgressNotifier() : Notifier<SyncProgress>(SyncProgress::initial()) {}

    void update(const QString& messageKey, double percentage);
    // Keeps the percentage reached; the heading key becomes "sync_error_prefix".
    void setError(const QString& details);
    // A run whose downloads failed even on their retry ends as a failure too,
    // naming those steps.
    void setStepsFailed(const QStringList& stepKeys);
    // Names the records the run left out, keeping the rest of the state.
    void setSkippedRecords(const QStringList& records);
    void reset();
};

// Auto-disposing: the next reader after the last screen left starts afresh.
extern const Provider<SyncProgressNotifier> syncProgressProvider;
