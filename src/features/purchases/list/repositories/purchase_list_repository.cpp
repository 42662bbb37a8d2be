#include "features/purchases/list/repositories/purchase_list_repository.h"

#include "core/database/app_settings_dao.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "features/purchases/list/database/purchase_offline_store.h"

#include <QJsonArray>

#include <cmath>

namespace {

QList<QJsonObject> rowsOf(const QJsonObject& answer)
{
    QList<QJsonObject> rows;
    for (const QJsonValue& v : answer.value(QStringLiteral("data")).toArray())
        rows.append(v.toObject());
    return rows;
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
        out.rows = rowsOf(answer);
        out.total = wholeNumber(meta, QStringLiteral("total"));
        out.lastPage = std::max(1, wholeNumber(meta, QStringLiteral("last_page")));
        out.grandSum = doubleFromString(meta.value(QStringLiteral("grand_total"))).value_or(0.0);
        // Kept for the offline copy; the screen does not wait for it.
        storeQuietly(store_, withoutRemoved(out.rows));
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
    int lastPage = 1;
    for (int p = 1; p <= lastPage; ++p) {
        QJsonObject q = query;
        q.insert(QStringLiteral("page"), p);
        q.insert(QStringLiteral("per_page"), kExportPageSize);
        q.remove(QStringLiteral("fresh"));
        const QJsonObject answer = co_await calls_.list(q);
        all.append(rowsOf(answer));
        lastPage = wholeNumber(answer.value(QStringLiteral("meta")).toObject(), QStringLiteral("last_page"));
    }
    co_return all;
}

QCoro::Task<void> PurchaseListRepository::refreshOfflineCopy(QString list)
{
    const QString key = sinceKey(list);
    const std::optional<QString> mark = co_await settings_.getValue(key);
    std::optional<QString> serverTime;
    for (int page = 1; page <= kRefreshMaxPages; ++page) {
        const QJsonObject answer = co_await calls_.offlinePack(list, page, mark);
        const QJsonValue time = answer.value(QStringLiteral("server_time"));
        if (!serverTime && time.isString())
            serverTime = time.toString();
        co_await store_.upsert(withoutRemoved(rowsOf(answer)));
        if (!answer.value(QStringLiteral("has_more")).toBool())
            break;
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
        throw AppException(QStringLiteral("Nothing to print."));
    co_return html;
}
