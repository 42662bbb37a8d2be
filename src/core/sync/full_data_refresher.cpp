#include "core/sync/full_data_refresher.h"

#include "core/database/app_settings_dao.h"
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
#include "core/database/core_dao_providers.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr int kSellsPerPage = 100;
constexpr int kMaxSellPages = 100;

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
    if (ok || error.isEmpty())
        return parts;
    return parts.isEmpty() ? error : error + QStringLiteral(" (") + parts + QLatin1Char(')');
}

FullDataRefresher::FullDataRefresher(Ref& ref, std::function<QDateTime()> clock) : ref_(ref), clock_(std::move(clock)) {}

QDateTime FullDataRefresher::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

const FullRefreshHooks& FullDataRefresher::hooks() const { return ref_.read(syncRegistryProvider).fullRefresh; }

bool FullDataRefresher::outsideBusinessHours(const QDateTime& businessTime)
{
    const int hour = businessTime.time().hour();
    return hour < 7 || hour >= 20;
}

bool FullDataRefresher::outsideBusinessHoursNow() const
{
    std::optional<QString> zone;
    if (hooks().businessTimeZone)
        zone = hooks().businessTimeZone(ref_);
    return outsideBusinessHours(businessNow(zone, now()));
}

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
    const FullRefreshHooks h = hooks();
    FullRefreshOutcome outcome;
    try {
        try {
            co_await ref_.read(queuedOperationDaoProvider).deleteAllCompletedOperations();
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("(Refresh): Error clearing completed queue: "), e);
        }

        AppSettingsDao& settings = ref_.read(appSettingsDaoProvider);
        const std::optional<qint64> lastFull = co_await settings.getIntValue(kLastFullDownloadKey);
        const qint64 nowMs = now().toMSecsSinceEpoch();
        bool full = true;
        if (lastFull) {
            const qint64 age = nowMs - *lastFull;
            if (age >= 7 * kDayMs)
                full = true;
            else if (age >= kDayMs)
                full = outsideBusinessHoursNow();
            else
                full = false;
        }
        const qint64 stamp = nowMs;

        bool productsFailed = false;
        try {
            bool incrementalDone = false;
            if (!full && h.productsIncremental)
                incrementalDone = co_await h.productsIncremental(ref_, outcome.skippedRecords);
            if (!incrementalDone) {
                // Products that the queue still has to send are kept. The
                // synced sales are renewed by a full sales download below,
                // which drops the stale copies only once it has succeeded.
                const UnsentOperations keep = co_await readUnsent(ref_);
                co_await requestFullSellsDownload();
                if (h.productsFull)
                    co_await h.productsFull(ref_, keep, outcome.skippedRecords);
                co_await settings.setIntValue(kLastFullProductSyncKey, stamp);
            }
            logger().info(QStringLiteral("(Refresh): Product sync completed (incremental: %1).")
                              .arg(incrementalDone ? QStringLiteral("true") : QStringLiteral("false")));
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("(Refresh): Product sync process FAILED: "), e);
            productsFailed = true;
            outcome.failures << errorText(e);
        }

        try {
            if (h.units)
                co_await h.units(ref_);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("(Refresh): Unit sync process FAILED: "), e);
            outcome.failures << errorText(e);
        }

        bool customersFailed = false;
        try {
            if (full) {
                if (h.customersFull) {
                    const UnsentOperations keep = co_await readUnsent(ref_);
                    co_await h.customersFull(ref_, keep);
                }
            } else if (h.customersIncremental) {
                co_await h.customersIncremental(ref_);
            }
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("(Refresh): Customer sync process FAILED: "), e);
            customersFailed = true;
            outcome.failures << errorText(e);
        }

        if (productsFailed && customersFailed)
            throw AppException(QStringLiteral("Full data refresh failed for both products and customers."));

        if (h.invalidateLists)
            h.invalidateLists(ref_);

        if (full && !productsFailed && !customersFailed)
            co_await settings.setIntValue(kLastFullDownloadKey, stamp);

        if (!outcome.skippedRecords.isEmpty())
            logger().warning(QStringLiteral("(Refresh): %1 records could not be read and were left out: %2")
                                 .arg(outcome.skippedRecords.size())
                                 .arg(outcome.skippedRecords.join(QStringLiteral("; "))));
        co_await cacheRecentSells();
        outcome.ok = true;
        co_return outcome;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("(Refresh): Full data refresh failed"), e);
        outcome.error = errorText(e);
    }
    co_return outcome;
}

QCoro::Task<void> FullDataRefresher::cacheRecentSells()
{
    const FullRefreshHooks h = hooks();
    try {
        if (!h.fetchSellsPage)
            co_return;
        AppSettingsDao& settings = ref_.read(appSettingsDaoProvider);
        const QDateTime current = now().toLocalTime();
        const std::optional<QDateTime> fullAt = co_await settings.getDateTimeValue(kRecentSellsFullCacheAtKey);
        const std::optional<QDateTime> cachedUntil = co_await settings.getDateTimeValue(kRecentSellsCachedUntilKey);

        bool full = !fullAt || !cachedUntil;
        if (!full) {
            const qint64 age = fullAt->msecsTo(current);
            if (age >= 8 * kDayMs)
                full = true;
            else if (age >= 7 * kDayMs)
                full = outsideBusinessHoursNow();
        }
        const QDateTime start = full ? current.addSecs(-2592000) : cachedUntil->toLocalTime().addSecs(-86400);
        logger().info(QStringLiteral("[Refresher] Caching sells since %1 (%2)...")
                          .arg(dayText(start), full ? QStringLiteral("full 30 days") : QStringLiteral("recent")));

        // A full download replaces the local copies as a whole, so it is
        // kept until its last page has arrived: a failure drops nothing.
        int count = 0;
        QJsonArray everything;
        // No page size given: a page whose answer names no last page is the last.
        PagedDownload walk(QStringLiteral("the recent sales"), {0, kMaxSellPages});
        for (int page = 1; !walk.finished(); ++page) {
            const QJsonObject answer =
                co_await h.fetchSellsPage(ref_, dayText(start), dayText(current), page, kSellsPerPage);
            const QJsonArray data = answer.value(QStringLiteral("data")).toArray();
            QStringList keys;
            for (const QJsonValue& v : data) {
                const QJsonValue id = v.toObject().value(QStringLiteral("id"));
                keys.append(id.isDouble() ? QString::number(qint64(id.toDouble())) : id.toString());
            }
            QJsonArray fresh;
            for (qsizetype i : walk.take(page, keys, PagedDownload::metaOf(answer)))
                fresh.append(data.at(i));
            if (full && h.replaceSyncedSells) {
                for (const QJsonValue& v : fresh)
                    everything.append(v);
            } else if (!fresh.isEmpty() && h.storeSells) {
                co_await h.storeSells(ref_, fresh);
            }
            count += int(fresh.size());
        }
        logger().info(QStringLiteral("[Refresher] ") + walk.reason());
        // The page bound is this download's own limit; a server that repeats
        // its pages leaves the window where it was, so it is asked again.
        if (!walk.complete() && !walk.atBound())
            throw AppException(walk.reason());
        if (full && h.replaceSyncedSells)
            co_await h.replaceSyncedSells(ref_, everything);
        co_await settings.setDateTimeValue(kRecentSellsCachedUntilKey, current);
        if (full)
            co_await settings.setDateTimeValue(kRecentSellsFullCacheAtKey, current);
        logger().info(QStringLiteral("[Refresher] Cached %1 sells for offline use.").arg(count));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[Refresher] Caching recent sells failed"), e);
    }
}

QCoro::Task<void> FullDataRefresher::requestFullSellsDownload()
{
    // Kept in the settings, so that a download cut short by a crash is still
    // full at the next start.
    co_await ref_.read(appSettingsDaoProvider).deleteValue(kRecentSellsFullCacheAtKey);
}

QCoro::Task<void> FullDataRefresher::cacheRecentPurchases()
{
    const FullRefreshHooks h = hooks();
    try {
        if (h.cacheRecentPurchases)
            co_await h.cacheRecentPurchases(ref_);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[Refresher] Caching recent purchases failed"), e);
    }
}

QCoro::Task<void> FullDataRefresher::cacheRecentExpenses()
{
    const FullRefreshHooks h = hooks();
    try {
        if (h.cacheRecentExpenses)
            co_await h.cacheRecentExpenses(ref_);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[Refresher] Caching recent expenses failed"), e);
    }
}
