/*
 * Runs the data refresh: it clears completed queue entries, downloads each registered part in full
 * or incrementally, announces the new data and then renews the recent records kept for offline
 * use. The parts and the recent downloads come from the sync registry. Time stamps in the app
 * settings choose between full and shorter downloads and carry that choice across starts. A part's
 * failure is collected in the outcome, and the run fails as a whole when all essential parts
 * failed. A failed recent-records download is only logged.
 */
#include "core/sync/full_data_refresher.h"

#include "core/database/app_settings_dao.h"
#include "core/database/core_dao_providers.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_registry.h"
#include "core/sync/unsent_operations.h"
#include "core/utils/app_exception.h"
#include "core/utils/business_time.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
constexpr qint64 kMsPerDay = 24LL * 3600 * 1000;
// The most a page of the server holds: a shop's 30 days of sales come in one
// or a few requests at sign-in, not one for each hundred.
constexpr int kPerPage = 500;
// With 500 rows a page, 100 pages bound one download at 50,000 rows.
constexpr int kMaxPages = 100;

QString dayText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd")); }

QCoro::Task<UnsentOperations> readUnsent(Ref& ref)
{
    AppDatabase& db = ref.read(localDatabaseProvider);
    co_return co_await db.run([](Connection& c) { return UnsentOperations::read(c); });
}
} // namespace

QString FullRefreshOutcome::failureText() const
{
    const QString parts = failures.join(QStringLiteral("; "));
    // After a success only the part failures are left to tell. After a failure, error "E" with the
    // parts "a" and "b" gives "E (a; b)".
    if (ok || error.isEmpty())
        return parts;
    return parts.isEmpty() ? error : error + QStringLiteral(" (") + parts + QLatin1Char(')');
}

FullDataRefresher::FullDataRefresher(Ref& ref, std::function<QDateTime()> clock) : ref_(ref), clock_(std::move(clock)) {}

QDateTime FullDataRefresher::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

const SyncRegistry& FullDataRefresher::registry() const { return ref_.read(syncRegistryProvider); }

bool FullDataRefresher::outsideBusinessHours(const QDateTime& businessTime)
{
    const int hour = businessTime.time().hour();
    // Business hours run from 7:00 up to 20:00: 7:00 and 19:59 are inside, 6:59 and 20:00 outside.
    return hour < 7 || hour >= 20;
}

bool FullDataRefresher::outsideBusinessHoursNow() const
{
    std::optional<QString> zone;
    if (const auto& source = registry().engine.businessTimeZone)
        zone = source(ref_);
    return outsideBusinessHours(businessNow(zone, now()));
}

// Does not fail on odd input: " 12.50 " gives 12.5, while "abc", null and a boolean all give 0.
double FullDataRefresher::parseApiDouble(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        return ok ? parsed : 0.0;
    }
    return 0.0;
}

QCoro::Task<FullRefreshOutcome> FullDataRefresher::refreshAllData()
{
    // A copy held by the coroutine, so the parts stay alive and unchanged across the awaits below.
    const SyncRegistry registry = this->registry();
    FullRefreshOutcome outcome;
    try {
        // Has its own try because a failed clean-up is no reason to stop the refresh.
        try {
            co_await ref_.read(queuedOperationDaoProvider).deleteAllCompletedOperations();
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("(Refresh): Error clearing completed queue: "), e);
        }

        AppSettingsDao& settings = ref_.read(appSettingsDaoProvider);
        const std::optional<qint64> lastFull = co_await settings.getIntValue(kLastFullDownloadKey);
        const qint64 nowMs = now().toMSecsSinceEpoch();
        // Full without a stamp or from 7 days on; from 1 to 7 days only outside business hours;
        // under a day incremental. A stamp 3 days old gives an incremental run at 14:00 and a full
        // one at 21:00.
        bool full = true;
        if (lastFull) {
            const qint64 age = nowMs - *lastFull;
            if (age >= 7 * kMsPerDay)
                full = true;
            else if (age >= kMsPerDay)
                full = outsideBusinessHoursNow();
            else
                full = false;
        }
        // Taken before the downloads, so the stored time is not later than the data it stands for:
        // a run from 9:00 to 9:10 stores 9:00.
        const qint64 stamp = nowMs;

        FullRefreshRun run;
        run.full = full;
        Ref* ref = &ref_;
        // A plain lambda that starts a coroutine: the task holds the Ref itself, not this closure.
        // Each call reads the unsent operations anew.
        run.readUnsent = [ref]() { return readUnsent(*ref); };
        QStringList essentials;
        int essentialFailures = 0;
        for (const FullRefreshPart& part : registry.fullRefreshParts()) {
            if (!part.essential.isEmpty())
                essentials << part.essential;
            try {
                // Stays false in a full run, for a part without an incremental download, and when
                // that download answers false; each case leads to the full download.
                bool incrementalDone = false;
                if (!full && part.incremental)
                    incrementalDone = co_await part.incremental(ref_, run);
                if (!incrementalDone) {
                    // The catalogue's full download renews the recent
                    // records in full too, which drop their stale copies
                    // only once they have arrived whole.
                    if (part.catalogue)
                        co_await requestFullRecentDownloads();
                    // The request for full recent downloads is already stored, so it stands even
                    // if this throws. The product stamp is written only after this has succeeded.
                    if (part.full)
                        co_await part.full(ref_, run);
                    if (part.catalogue)
                        co_await settings.setIntValue(kLastFullProductSyncKey, stamp);
                }
                if (part.catalogue)
                    logger().info(QStringLiteral("(Refresh): %1 sync completed (incremental: %2).")
                                      .arg(part.name, incrementalDone ? QStringLiteral("true") : QStringLiteral("false")));
            } catch (const std::exception& e) {
                // A failed part does not stop the ones after it; only essential parts count toward
                // failing the run.
                logger().error(QStringLiteral("(Refresh): %1 sync process FAILED: ").arg(part.name), e);
                if (!part.essential.isEmpty())
                    ++essentialFailures;
                outcome.failures << errorText(e);
            }
        }
        outcome.skippedRecords = run.skippedRecords;

        // With two essential parts, one failure lets the run go on and two end it here, before the
        // new data is announced. Without essential parts this never applies.
        if (!essentials.isEmpty() && essentialFailures == essentials.size()) {
            const QString what = essentials.size() == 1   ? essentials.first()
                                 : essentials.size() == 2 ? QStringLiteral("both %1 and %2").arg(essentials[0], essentials[1])
                                                          : QStringLiteral("all of ") + essentials.join(QStringLiteral(", "));
            throw AppException(QStringLiteral("Full data refresh failed for %1.").arg(what));
        }

        registry.events.dataRefreshed(ref_);

        // A failed essential part leaves the old stamp in place, so the next run judges by the old
        // age.
        if (full && essentialFailures == 0)
            co_await settings.setIntValue(kLastFullDownloadKey, stamp);

        if (!outcome.skippedRecords.isEmpty())
            logger().warning(QStringLiteral("(Refresh): %1 records could not be read and were left out: %2")
                                 .arg(outcome.skippedRecords.size())
                                 .arg(outcome.skippedRecords.join(QStringLiteral("; "))));
        co_await cacheRecentRecords();
        outcome.ok = true;
        co_return outcome;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("(Refresh): Full data refresh failed"), e);
        outcome.error = errorText(e);
    }
    co_return outcome;
}

QCoro::Task<void> FullDataRefresher::cacheRecentRecords()
{
    const QList<RecentRecordsDownload> downloads = registry().recentRecordsDownloads();
    for (const RecentRecordsDownload& download : downloads)
        co_await cacheRecentRecords(download);
}

QCoro::Task<void> FullDataRefresher::cacheRecentRecords(const RecentRecordsDownload& download)
{
    // A copy: the caller's may go while this awaits.
    const RecentRecordsDownload h = download;
    try {
        if (!h.fetchPage)
            co_return;
        AppSettingsDao& settings = ref_.read(appSettingsDaoProvider);
        const QDateTime current = now().toLocalTime();
        const std::optional<QDateTime> fullAt = co_await settings.getDateTimeValue(h.fullCacheAtKey);
        const std::optional<QDateTime> cachedUntil = co_await settings.getDateTimeValue(h.cachedUntilKey);

        // A missing stamp forces a full download, which is how requestFullRecentDownloads() takes
        // effect. Otherwise it is due from 7 days on outside business hours, and from 8 days on at
        // any hour.
        bool full = !fullAt || !cachedUntil;
        if (!full) {
            const qint64 age = fullAt->msecsTo(current);
            if (age >= 8 * kMsPerDay)
                full = true;
            else if (age >= 7 * kMsPerDay)
                full = outsideBusinessHoursNow();
        }
        // The recent window starts a day before the last success, so that windows overlap: cached
        // until 10 March starts on 9 March. The full one goes back 30 days, or 2,592,000 seconds.
        const QDateTime start = full ? current.addSecs(-2592000) : cachedUntil->toLocalTime().addSecs(-86400);
        logger().info(QStringLiteral("[Refresher] Caching %1 since %2 (%3)...")
                          .arg(h.noun, dayText(start), full ? QStringLiteral("full 30 days") : QStringLiteral("recent")));

        // A full download replaces the local copies as a whole, so it is
        // kept until its last page has arrived: a failure drops nothing.
        int count = 0;
        QJsonArray everything;
        // No page size given: a page whose answer names no last page is the last.
        PagedDownload walk(h.title, {0, kMaxPages});
        for (int page = 1; !walk.finished(); ++page) {
            const QJsonObject answer =
                co_await h.fetchPage(ref_, dayText(start), dayText(current), page, kPerPage);
            const QJsonArray data = answer.value(QStringLiteral("data")).toArray();
            QJsonArray fresh;
            for (qsizetype i : walk.take(page, PagedDownload::keysOf(data), PagedDownload::metaOf(answer)))
                fresh.append(data.at(i));
            // Only a full download with replaceSynced is collected. Otherwise each page is stored
            // as it comes, and pages stored before a failure stay.
            if (full && h.replaceSynced) {
                for (const QJsonValue& v : fresh)
                    everything.append(v);
            } else if (!fresh.isEmpty() && h.store) {
                co_await h.store(ref_, fresh);
            }
            count += int(fresh.size());
        }
        logger().info(QStringLiteral("[Refresher] ") + walk.reason());
        // The page bound is this download's own limit; a server that repeats
        // its pages leaves the window where it was, so it is asked again.
        if (!walk.complete() && !walk.atBound())
            throw AppException(walk.reason());
        // Reached only when the walk is complete or at its page bound; a throw before this leaves
        // both stamps as they were.
        if (full && h.replaceSynced)
            co_await h.replaceSynced(ref_, everything);
        // This time was read before the first page, so records made during the download fall into
        // the next window. A recent download moves only this stamp, and the age of the last full
        // one keeps growing.
        co_await settings.setDateTimeValue(h.cachedUntilKey, current);
        if (full)
            co_await settings.setDateTimeValue(h.fullCacheAtKey, current);
        logger().info(QStringLiteral("[Refresher] Cached %1 %2 for offline use.").arg(count).arg(h.noun));
    } catch (const std::exception& e) {
        // Logged and not rethrown, so the next download in the list still gets its turn.
        logger().error(QStringLiteral("[Refresher] Caching recent %1 failed").arg(h.noun), e);
    }
}

QCoro::Task<void> FullDataRefresher::requestFullRecentDownloads()
{
    // Kept in the settings, so that a download cut short by a crash is still
    // full at the next start.
    const QList<RecentRecordsDownload> downloads = registry().recentRecordsDownloads();
    AppSettingsDao& settings = ref_.read(appSettingsDaoProvider);
    // Only the full stamp goes; without it the next cacheRecentRecords() takes its full branch,
    // whatever the other stamp says.
    for (const RecentRecordsDownload& download : downloads)
        co_await settings.deleteValue(download.fullCacheAtKey);
}
