#include "features/purchases/list/repositories/purchase_list_repository.h"
#include "generated/failure_text.h"

#include "core/database/app_settings_dao.h"
#include "core/json/json_readers.h"
#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "features/purchases/list/database/purchase_offline_store.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// Whether a listed row holds what the list shows in the types it reads: a
// whole-number "id", texts (or numbers) where it shows text, numbers (or
// numeric texts) where it counts money. Null stands for an empty field.
bool purchaseRowReadable(const QJsonValue& value)
{
    if (!value.isObject())
        return false;
    const QJsonObject row = value.toObject();
    const QJsonValue id = row.value(QStringLiteral("id"));
    bool whole = false;
    if (id.isDouble())
        whole = std::trunc(id.toDouble()) == id.toDouble() && id.toDouble() > 0;
    else if (id.isString())
        whole = id.toString().trimmed().toLongLong() > 0;
    if (!whole)
        return false;
    for (const char* key : {"ref_no", "transaction_date", "location_name", "supplier", "status", "payment_status", "added_by"}) {
        const QJsonValue v = row.value(QLatin1String(key));
        if (v.isObject() || v.isArray() || v.isBool())
            return false;
    }
    for (const char* key : {"final_total", "payment_due"}) {
        const QJsonValue v = row.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull() || v.isDouble())
            continue;
        bool ok = false;
        if (!v.isString() || (v.toString().trimmed().toDouble(&ok), !ok))
            return false;
    }
    return true;
}

struct ReadRows {
    QList<QJsonObject> rows;
    QStringList unreadable; // each by its id, or its place on the page
};

// The readable rows of a page; the others are counted and named in the log,
// never shown as blank rows.
ReadRows readRowsOf(const QJsonObject& answer)
{
    ReadRows out;
    const QJsonArray data = answer.value(QStringLiteral("data")).toArray();
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (purchaseRowReadable(data.at(i))) {
            out.rows.append(data.at(i).toObject());
            continue;
        }
        const QJsonValue id = data.at(i).toObject().value(QStringLiteral("id"));
        out.unreadable.append(id.isDouble() || id.isString() ? QStringLiteral("#") + jsonValueText(id) : QStringLiteral("%1").arg(i + 1));
        logger().warning(QStringLiteral("[PurchasesList] Row %1 of the page could not be read and is left out: %2")
                             .arg(i + 1)
                             .arg(QString::fromUtf8(QJsonDocument(QJsonArray{data.at(i)}).toJson(QJsonDocument::Compact)).left(300)));
    }
    return out;
}

int wholeNumber(const QJsonObject& meta, const QString& key)
{
    const QJsonValue v = meta.value(key);
    if (v.isDouble())
        return int(v.toDouble());
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!v.isString() || !ok)
        throw AppException(QStringLiteral("The server's list answer has no readable \"%1\".").arg(key));
    return n;
}

// Stores a page in the copy; a failure there is logged, never the screen's.
QCoro::Task<void> storeQuietly(PurchaseOfflineStore& store, QList<QJsonObject> rows)
{
    try {
        co_await store.upsert(std::move(rows));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[PurchasesList] Could not keep the page offline: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

PurchaseListRepository::PurchaseListRepository(PurchaseListCalls calls, PurchaseOfflineStore& store, AppSettingsDao& settings)
    : calls_(std::move(calls)), store_(store), settings_(settings)
{
}

QCoro::Task<PurchaseListPage> PurchaseListRepository::page(QString list, QJsonObject query, int page, int perPage)
{
    bool transient = false;
    try {
        const QJsonObject answer = co_await calls_.list(query);
        const QJsonValue metaValue = answer.value(QStringLiteral("meta"));
        if (!metaValue.isObject())
            throw AppException(QStringLiteral("The server's list answer has no \"meta\"."));
        const QJsonObject meta = metaValue.toObject();
        PurchaseListPage out;
        ReadRows read = readRowsOf(answer);
        out.rows = std::move(read.rows);
        out.unreadable = read.unreadable;
        out.total = wholeNumber(meta, QStringLiteral("total"));
        out.lastPage = std::max(1, wholeNumber(meta, QStringLiteral("last_page")));
        out.grandSum = doubleFromString(meta.value(QStringLiteral("grand_total"))).value_or(0.0);
        // Kept for the offline copy; the screen does not wait for it.
        keeping_.start(storeQuietly(store_, withoutRemoved(out.rows)));
        co_return out;
    } catch (const std::exception& e) {
        if (!isTransientSyncError(e))
            throw;
        transient = true;
        logger().info(QStringLiteral("[PurchasesList] Server unreachable, answering from the offline copy: ")
                      + QString::fromUtf8(e.what()));
    }
    Q_UNUSED(transient);
    const PurchaseOfflinePage copy = co_await store_.query(list, query, page, perPage);
    PurchaseListPage out;
    out.rows = copy.rows;
    out.total = copy.total;
    out.grandSum = copy.sum;
    out.lastPage = std::max(1, int(std::ceil(double(copy.total) / std::max(1, perPage))));
    out.offline = true;
    co_return out;
}

QCoro::Task<QList<QJsonObject>> PurchaseListRepository::allRows(QString list, QJsonObject query, bool offline)
{
    if (offline) {
        const PurchaseOfflinePage copy = co_await store_.query(list, query, 1, kOfflineExportRows);
        co_return copy.rows;
    }
    QList<QJsonObject> all;
    // An export of part of the list would pass for the whole: it fails instead.
    PagedDownload walk(QStringLiteral("the list to export"), {kExportPageSize, kExportMaxPages});
    for (int p = 1; !walk.finished(); ++p) {
        QJsonObject q = query;
        q.insert(QStringLiteral("page"), p);
        q.insert(QStringLiteral("per_page"), kExportPageSize);
        q.remove(QStringLiteral("fresh"));
        const QJsonObject answer = co_await calls_.list(q);
        const QJsonObject meta = answer.value(QStringLiteral("meta")).toObject();
        wholeNumber(meta, QStringLiteral("last_page")); // an answer without its paging is no page
        const QJsonArray data = answer.value(QStringLiteral("data")).toArray();
        const QList<qsizetype> fresh = walk.take(p, PagedDownload::keysOf(data), meta);
        for (qsizetype i : fresh)
            if (purchaseRowReadable(data.at(i)))
                all.append(data.at(i).toObject());
    }
    if (!walk.complete())
        throw AppException(walk.reason());
    co_return all;
}

QCoro::Task<void> PurchaseListRepository::refreshOfflineCopy(QString list)
{
    const QString key = sinceKey(list);
    const std::optional<QString> mark = co_await settings_.getValue(key);
    std::optional<QString> serverTime;
    // The pack says only whether more follows: that page is named the last
    // when nothing does. A server that repeats its pages stops it at once.
    PagedDownload walk(QStringLiteral("the offline copy of ") + list, {0, kRefreshMaxPages});
    for (int page = 1; !walk.finished(); ++page) {
        const QJsonObject answer = co_await calls_.offlinePack(list, page, mark);
        const QJsonValue time = answer.value(QStringLiteral("server_time"));
        if (!serverTime && time.isString())
            serverTime = time.toString();
        const bool more = answer.value(QStringLiteral("has_more")).toBool();
        const QJsonArray data = answer.value(QStringLiteral("data")).toArray();
        const QJsonObject meta{{QStringLiteral("last_page"), more ? page + 1 : page}};
        QList<QJsonObject> rows;
        for (qsizetype i : walk.take(page, PagedDownload::keysOf(data), meta))
            if (purchaseRowReadable(data.at(i)))
                rows.append(data.at(i).toObject());
        co_await store_.upsert(withoutRemoved(rows));
    }
    // The bound of pages is this refresh's own limit (the mark moves past it
    // as before); a server that repeats its pages leaves the mark where it
    // was, so that the next refresh asks again from there.
    if (!walk.complete()) {
        logger().warning(QStringLiteral("[PurchasesList] ") + walk.reason());
        if (!walk.atBound())
            throw AppException(walk.reason());
    }
    if (serverTime)
        co_await settings_.setValue(key, *serverTime);
}

QCoro::Task<QJsonObject> PurchaseListRepository::updateStatus(qint64 id, QString status)
{
    const QJsonObject body{{QStringLiteral("status"), status}};
    const QJsonObject answer = co_await calls_.action(id, QStringLiteral("update_status"), body);
    co_return answer;
}

QCoro::Task<QJsonObject> PurchaseListRepository::remove(qint64 id)
{
    const QJsonObject empty;
    const QJsonObject answer = co_await calls_.action(id, QStringLiteral("delete"), empty);
    removed_.insert(id);
    co_await store_.remove(id);
    co_return answer;
}

QList<QJsonObject> PurchaseListRepository::withoutRemoved(QList<QJsonObject> rows) const
{
    if (removed_.isEmpty())
        return rows;
    rows.removeIf([this](const QJsonObject& r) { return removed_.contains(r.value(QStringLiteral("id")).toInteger()); });
    return rows;
}

QCoro::Task<QString> PurchaseListRepository::printHtml(qint64 id)
{
    const QJsonObject empty;
    const QJsonObject answer = co_await calls_.action(id, QStringLiteral("print"), empty);
    const QJsonValue receipt = answer.value(QStringLiteral("receipt"));
    const QJsonObject source = receipt.isObject() ? receipt.toObject() : answer;
    const QString html = source.value(QStringLiteral("html_content")).toString();
    if (html.isEmpty())
        throw l10n::failure([](const S& s) { return s.purchaseScreens_failure_nothingToPrint(); });
    co_return html;
}
