#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>

#include <functional>

class ProviderContainer;

// What the warm-up asks of other areas; they fill it as they come.
struct OfflineWarmupSettings {
    // The server paths of the web report definitions, in their order.
    QStringList reportPaths;
    // The hour of the business's current wall-clock time; local time when unset.
    std::function<int()> businessHour;
    // Whether nobody uses the program (UserActivity::notInUse when unset).
    std::function<bool()> userAway;
    // Local now (tests).
    std::function<QDateTime()> now;
    // Fetches one report (its description, panels and first table pages)
    // with the requests its screen sends for `today`, so that the screen
    // finds them offline; unset: the warm-up's own requests. Throws to stop
    // the run when the server cannot be reached.
    std::function<QCoro::Task<void>(ProviderContainer&, QString path, QDate today)> warmReport;
    // Whether the signed-in user holds one of these rights; unset: every
    // list is fetched (the server still refuses what the user may not read).
    std::function<bool(const QStringList& anyOf)> holds;
};

extern const Provider<ValueNotifier<OfflineWarmupSettings>> offlineWarmupSettingsProvider;

// Fills the offline read cache in the background: every web report with
// today's filters, its panels and the first page of its tables, then the
// first page of fifteen lists. Runs
// at most about once a day, preferably outside business hours or while the user is away; one run at a time.
class OfflineWarmup
{
public:
    static inline const QString kRecordKey = QStringLiteral("__offline_warmup__");
    // The lists fetched after the reports.
    static QStringList listPaths();

    // Never fails; returns when the run, or the decision not to run, is over.
    static QCoro::Task<void> maybeRun(ProviderContainer& container);
    static bool running();

    // Whether a run is due, `elapsedSecs` after the last one.
    static bool due(qint64 elapsedSecs, int businessHour, bool userAway);
};
