#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QStringList>

#include <functional>
#include <optional>

class Ref;
class SyncRegistry;
struct RecentRecordsDownload;

// How one full data refresh ended.
struct FullRefreshOutcome {
    // The refresh went through: one of the essential parts (products,
    // customers) at least was refreshed and nothing outside the parts failed.
    bool ok = false;
    // Why it did not go through (when not ok).
    QString error;
    // The errors of the parts that failed, in their order; a refresh can be
    // ok with some of them.
    QStringList failures;
    // Records the server sent that could not be read and were left out, each
    // named; the rest of their pages was stored.
    QStringList skippedRecords;

    // Empty when everything was refreshed; else the failures of the parts
    // joined by "; ", after the error in brackets when it did not go through.
    QString failureText() const;
};

// Keeps the local copies fresh through the registered refresh parts (the
// catalogue, units, customers ...) and recent-records downloads: changes only
// within a day of the last full download, a full download after seven days,
// or after one day when it is outside business hours.
class FullDataRefresher
{
public:
    static inline const QString kLastFullDownloadKey = QStringLiteral("last_full_download_timestamp_v1");
    static inline const QString kLastFullProductSyncKey = QStringLiteral("last_full_product_sync_timestamp_v1");

    // `clock` gives the current instant (tests move it); the machine's clock by default.
    explicit FullDataRefresher(Ref& ref, std::function<QDateTime()> clock = {});

    // Never throws; see FullRefreshOutcome.
    QCoro::Task<FullRefreshOutcome> refreshAllData();
    // Every registered recent-records download, in turn; each logs its
    // errors and never throws.
    QCoro::Task<void> cacheRecentRecords();
    QCoro::Task<void> cacheRecentRecords(const RecentRecordsDownload& download);
    // Makes the next download of every recent-records kind a full one, which
    // replaces the synced local copies once it has arrived whole. Throws on
    // database errors.
    QCoro::Task<void> requestFullRecentDownloads();

    // Before 07:00 or from 20:00 in the business's time zone.
    static bool outsideBusinessHours(const QDateTime& businessTime);
    // A number unchanged, a numeric text parsed, anything else 0.
    static double parseApiDouble(const QJsonValue& value);

private:
    QDateTime now() const;
    bool outsideBusinessHoursNow() const;
    const SyncRegistry& registry() const;

    Ref& ref_;
    std::function<QDateTime()> clock_;
};
