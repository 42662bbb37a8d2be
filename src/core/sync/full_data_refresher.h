#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QJsonValue>

#include <functional>
#include <optional>

class Ref;
struct FullRefreshHooks;

// Keeps the local copies of products, units, customers and recent sales fresh:
// changes only within a day of the last full download, a full download after
// seven days, or after one day when it is outside business hours.
class FullDataRefresher
{
public:
    static inline const QString kLastFullDownloadKey = QStringLiteral("last_full_download_timestamp_v1");
    static inline const QString kLastFullProductSyncKey = QStringLiteral("last_full_product_sync_timestamp_v1");
    static inline const QString kRecentSellsCachedUntilKey = QStringLiteral("recent_sells_cached_until");
    static inline const QString kRecentSellsFullCacheAtKey = QStringLiteral("recent_sells_full_cache_at");

    // `clock` gives the current instant (tests move it); the machine's clock by default.
    explicit FullDataRefresher(Ref& ref, std::function<QDateTime()> clock = {});

    // True when the refresh went through; never throws.
    QCoro::Task<bool> refreshAllData();
    // Each logs its errors and never throws.
    QCoro::Task<void> cacheRecentSells();
    // Makes the next recent-sales download a full one, which replaces the
    // synced local sales once it has arrived whole. Throws on database errors.
    QCoro::Task<void> requestFullSellsDownload();
    QCoro::Task<void> cacheRecentPurchases();
    QCoro::Task<void> cacheRecentExpenses();

    // Before 07:00 or from 20:00 in the business's time zone.
    static bool outsideBusinessHours(const QDateTime& businessTime);
    // A number unchanged, a numeric text parsed, anything else 0.
    static double parseApiDouble(const QJsonValue& value);

private:
    QDateTime now() const;
    bool outsideBusinessHoursNow() const;
    const FullRefreshHooks& hooks() const;

    Ref& ref_;
    std::function<QDateTime()> clock_;
};
