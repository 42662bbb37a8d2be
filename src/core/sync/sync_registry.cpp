/*
 * Stores what subsystems register and gives it back to the sync engine in a usable order, with the
 * permission check and the event dispatch beside it. Registration only appends to lists or fills
 * maps; sorting and filtering happen on reading, on copies, so steps may be registered in any
 * sequence. Events run their listeners synchronously in the order they were added, and an
 * exception from one stays inside the dispatch.
 */
#include "core/sync/sync_registry.h"

#include "core/logging/logger.h"
#include "core/providers/required_provider.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Calls each listener; one that throws is logged and the rest still hear it.
template <class List, class... Args>
void tellEach(const List& listeners, const char* what, Args&&... args)
{
    for (const auto& listener : listeners) {
        try {
            // The arguments are passed as lvalues and not forwarded, because the same values go to
            // each listener in turn; forwarding could leave a moved-from value for the second one.
            listener(args...);
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("SyncEvents: A listener of %1 failed").arg(QLatin1String(what)), e);
        } catch (...) {
            logger().warning(QStringLiteral("SyncEvents: A listener of %1 failed").arg(QLatin1String(what)));
        }
    }
}

} // namespace

bool InitialSyncPermissions::has(const QString& right) const
{
    if (admin)
        return true;
    if (right.endsWith(QLatin1String(".*"))) {
        // Only the star is cut and the dot stays: "expense.*" becomes "expense.", which matches
        // "expense.add" but not "expenses.add".
        const QString prefix = right.chopped(1);
        return std::any_of(names.begin(), names.end(), [&](const QString& p) { return p.startsWith(prefix); });
    }
    return names.contains(right);
}

bool InitialSyncPermissions::anyOf(const QStringList& rights) const
{
    // The empty case needs its own test, since any_of over an empty list is false and would
    // disable a step that asks for no right.
    return rights.isEmpty() || std::any_of(rights.begin(), rights.end(), [this](const QString& r) { return has(r); });
}

InitialSyncPermissions InitialSyncPermissions::fromProfile(const QJsonObject& profile)
{
    const auto names = [&](const char* key) {
        QStringList list;
        // A missing key or a value that is not an array turns into an empty array here, and
        // entries that are not strings are skipped, so an empty profile yields no rights rather
        // than an error.
        for (const auto& v : profile.value(QLatin1String(key)).toArray())
            if (v.isString())
                list << v.toString();
        return list;
    };
    InitialSyncPermissions p;
    p.names = names("permissions");
    // Counts the names kept above, so entries that were not strings are left out while duplicates
    // count each time.
    p.permissionCount = int(p.names.size());
    // The comparison is exact and case-sensitive: a role "admin" does not grant every right.
    p.admin = names("roles").contains(QStringLiteral("Admin"));
    return p;
}

void SyncEvents::onStatusChanged(const QString& entityType, StatusListener listener)
{
    status_[entityType].append(std::move(listener));
}

void SyncEvents::onUnsentRecordGone(const QString& entityType, RecordListener listener)
{
    gone_[entityType].append(std::move(listener));
}

void SyncEvents::onQueueSettled(Listener listener) { settled_.append(std::move(listener)); }
void SyncEvents::onWatchdogRefresh(Listener listener) { watchdog_.append(std::move(listener)); }
void SyncEvents::onDataRefreshed(Listener listener) { refreshed_.append(std::move(listener)); }

bool SyncEvents::hasUnsentRecordGone(const QString& entityType) const
{
    // Looks up with find, because operator[] would insert an empty list and cannot be used in a
    // const method.
    const auto it = gone_.find(entityType);
    return it != gone_.end() && !it->second.isEmpty();
}

void SyncEvents::statusChanged(Ref& ref, const QString& entityType, qint64 localId, SyncStatus status) const
{
    if (const auto it = status_.find(entityType); it != status_.end())
        tellEach(it->second, "the sync status", ref, localId, status);
}

void SyncEvents::unsentRecordGone(Ref& ref, const QString& entityType, qint64 localId) const
{
    if (const auto it = gone_.find(entityType); it != gone_.end())
        tellEach(it->second, "a record sent", ref, localId);
}

void SyncEvents::queueSettled(Ref& ref) const { tellEach(settled_, "a settled queue", ref); }
void SyncEvents::watchdogRefresh(Ref& ref) const { tellEach(watchdog_, "the watchdog", ref); }
void SyncEvents::dataRefreshed(Ref& ref) const { tellEach(refreshed_, "a data refresh", ref); }

void SyncRegistry::addHandler(const QString& entityType, SyncHandlerFactory factory)
{
    handlers_[entityType] = std::move(factory);
}

void SyncRegistry::addInitialSyncStep(InitialSyncStep step) { steps_.append(std::move(step)); }

void SyncRegistry::addFullRefreshPart(FullRefreshPart part) { parts_.append(std::move(part)); }

void SyncRegistry::addRecentRecordsDownload(RecentRecordsDownload download) { recent_.append(std::move(download)); }

void SyncRegistry::addPermanentDeletion(PermanentDeletion deletion) { deletions_.append(std::move(deletion)); }

void SyncRegistry::addQuickModeCondition(std::function<QCoro::Task<bool>(Ref&)> condition)
{
    quickConditions_.append(std::move(condition));
}

QList<InitialSyncStep> SyncRegistry::steps(InitialSyncPhase phase) const
{
    QList<InitialSyncStep> result;
    for (const auto& step : steps_)
        if (step.phase == phase)
            result.append(step);
    // Equal orders keep their registration sequence, which a plain sort would not promise. A
    // step's rank wins over its percentage: one with pct 0.20 and rank 0.05 comes before one with
    // pct 0.10 and no rank.
    std::stable_sort(result.begin(), result.end(),
                     [](const InitialSyncStep& a, const InitialSyncStep& b) { return a.order() < b.order(); });
    return result;
}

QList<FullRefreshPart> SyncRegistry::fullRefreshParts() const
{
    QList<FullRefreshPart> result = parts_;
    std::stable_sort(result.begin(), result.end(),
                     [](const FullRefreshPart& a, const FullRefreshPart& b) { return a.order < b.order; });
    return result;
}

QStringList SyncRegistry::messageKeys() const
{
    // The engine's own: its steps, and the headings of the progress.
    QStringList keys{
        QStringLiteral("sync_preparing"),
        QStringLiteral("sync_step_fetching_permissions"),
        QStringLiteral("sync_step_initializing_local"),
        QStringLiteral("sync_step_retrying_failed"),
        QStringLiteral("sync_step_finalizing"),
        QStringLiteral("sync_step_completed"),
        QStringLiteral("sync_error_prefix"),
        QStringLiteral("sync_failedTitle"),
        // The register check's and the quick run's headings, which the
        // catalogue keeps translated for the steps that show them.
        QStringLiteral("sync_step_checking_register"),
        QStringLiteral("sync_step_checking_recent_changes"),
    };
    for (const InitialSyncStep& step : steps_)
        if (!keys.contains(step.key))
            keys << step.key;
    // These downloads also run as initial sync steps but live in a list of their own, so their
    // keys are gathered separately; a key already present is not added twice.
    for (const RecentRecordsDownload& download : recent_)
        if (!keys.contains(download.key))
            keys << download.key;
    return keys;
}

const Provider<SyncRegistry> syncRegistryProvider{QStringLiteral("syncRegistry"),
                                                  filledAtStartUp<SyncRegistry>(QStringLiteral("syncRegistry"))};
