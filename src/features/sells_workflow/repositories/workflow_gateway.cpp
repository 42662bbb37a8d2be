#include "features/sells_workflow/repositories/workflow_gateway.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/json/json_readers.h"
#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/providers/notifier.h"
#include "core/sync/sync_errors.h"
#include "features/sells_workflow/service/sales_workflow_service.h"
#include "core/utils/signal_wait.h"

#include <QJsonArray>
#include <QPointer>

#include <cmath>

namespace {

int intOr(const QJsonValue& v, int fallback)
{
    if (v.isDouble())
        return int(v.toDouble());
    bool ok = false;
    const int n = jsonValueText(v).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

QString isoNow(const QDateTime& now) { return now.toString(Qt::ISODateWithMs); }

bool olderThan(const std::optional<QString>& stamp, const QDateTime& now, int seconds)
{
    if (!stamp)
        return true;
    const QDateTime at = QDateTime::fromString(*stamp, Qt::ISODateWithMs);
    return !at.isValid() || at.secsTo(now) > seconds;
}

} // namespace

WorkflowGateway::WorkflowGateway(AppDatabase& db, WorkflowGatewayContext context, QObject* parent)
    : QObject(parent), db_(db), context_(std::move(context))
{
}

bool WorkflowGateway::isOffline() const
{
    if (!context_.isConnected || !context_.isConnected())
        return true;
    return offlineUntil_ && context_.now() < *offlineUntil_;
}

void WorkflowGateway::markOffline() { offlineUntil_ = context_.now().addSecs(kOfflineMarkSeconds); }

QCoro::Task<QJsonObject> WorkflowGateway::getSellsList(QJsonObject query)
{
    if (isOffline())
        co_return co_await offlineList(query);
    QPointer<WorkflowGateway> self(this);
    bool fallBack = false;
    QJsonObject answer;
    try {
        answer = co_await context_.api().getSellsList(query);
    } catch (const std::exception& e) {
        if (!isTransientSyncError(e))
            throw;
        fallBack = true;
    }
    if (!self)
        co_return answer;
    if (fallBack) {
        markOffline();
        co_return co_await offlineList(query);
    }
    offlineUntil_.reset();
    requestRefresh(false);
    co_return answer;
}

QCoro::Task<QJsonObject> WorkflowGateway::offlineList(QJsonObject query)
{
    const int page = intOr(query.value(QStringLiteral("page")), 1);
    const int perPage = intOr(query.value(QStringLiteral("per_page")), 25);
    const QJsonValue listValue = query.value(QStringLiteral("list"));
    const QString list = listValue.isUndefined() || listValue.isNull() ? QStringLiteral("sell") : jsonValueText(listValue);
    const WorkflowPage result = co_await store().query(query, list, page, perPage);
    QJsonArray data;
    for (const QJsonObject& row : result.rows)
        data.append(row);
    const int lastPage = result.total == 0 ? 1 : int(std::ceil(double(result.total) / std::max(1, perPage)));
    co_return QJsonObject{{QStringLiteral("data"), data},
                          {QStringLiteral("meta"), QJsonObject{{QStringLiteral("current_page"), page},
                                                               {QStringLiteral("per_page"), perPage},
                                                               {QStringLiteral("total"), result.total},
                                                               {QStringLiteral("last_page"), lastPage}}},
                          {QStringLiteral("offline"), true}};
}

QCoro::Task<void> WorkflowGateway::refresh(bool force)
{
    QPointer<WorkflowGateway> self(this);
    if (running_) {
        // Woken by the end of the refresh, or by the gateway going first: a
        // refresh cut short by the gateway's end never says it ended.
        NotifierBase wake;
        const auto fire = [&wake] { Q_EMIT wake.changed(); };
        connect(this, &WorkflowGateway::refreshEnded, &wake, fire);
        connect(this, &QObject::destroyed, &wake, fire);
        co_await signal_wait::next(&wake, &NotifierBase::changed);
        co_return;
    }
    const bool due = force || !lastRefresh_ || lastRefresh_->secsTo(context_.now()) >= kRefreshSpacingSeconds;
    if (!due || isOffline())
        co_return;
    running_ = true;
    try {
        co_await runRefresh();
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[WorkflowGateway] Offline copy refresh failed: ") + errorText(e));
    }
    if (!self)
        co_return;
    running_ = false;
    Q_EMIT refreshEnded();
}

QCoro::Task<void> WorkflowGateway::refreshAfterTheRunningOne()
{
    QPointer<WorkflowGateway> self(this);
    if (running_)
        co_await refresh();
    if (self)
        co_await refresh(true);
}

QCoro::Task<void> WorkflowGateway::runRefresh()
{
    // The gateway may go while the refresh waits (its provider rebuilt, the
    // application closing): what is read after a wait is a copy, and the
    // gateway's own state is touched only while it is still there.
    QPointer<WorkflowGateway> self(this);
    const WorkflowGatewayContext context = context_;
    AppDatabase& db = db_;
    // A failure to learn the permissions ends the refresh with it.
    const SalesPermissions permissions = co_await context.permissions();
    if (!self)
        co_return;
    QStringList kinds;
    if (permissions.canViewSell() || permissions.canShip() || permissions.isAdmin())
        kinds << QStringLiteral("sell");
    if (permissions.any({QStringLiteral("draft.view_all"), QStringLiteral("draft.view_own")}))
        kinds << QStringLiteral("draft");
    else if (permissions.any({QStringLiteral("quotation.view_all"), QStringLiteral("quotation.view_own")}))
        kinds << QStringLiteral("quotation");
    try {
        for (const QString& kind : kinds) {
            co_await refreshKind(kind);
            if (!self)
                co_return;
        }
    } catch (const std::exception& e) {
        if (self && isTransientSyncError(e))
            markOffline();
        logger().warning(QStringLiteral("[WorkflowGateway] Offline copy refresh failed: ") + errorText(e));
        co_return; // last refresh stays as it was: the next check finds it due
    }
    try {
        const QList<QJsonObject> riders = co_await context.api().getRiders();
        if (!riders.isEmpty())
            co_await WorkflowOfflineStore(db).saveRiders(riders);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[WorkflowGateway] Rider list not saved: ") + errorText(e));
    }
    if (!self)
        co_return;
    ++refreshes_;
    lastRefresh_ = context.now();
    offlineUntil_.reset();
}

QCoro::Task<void> WorkflowGateway::refreshKind(QString kind)
{
    QPointer<WorkflowGateway> self(this);
    const WorkflowGatewayContext context = context_;
    AppDatabase& db = db_;
    AppSettingsDao& settings = db.appSettingsDao();
    const QDateTime now = context.now();
    const std::optional<QString> fullAt = co_await settings.getValue(QStringLiteral("wf_offline_full_") + kind);
    const bool full = olderThan(fullAt, now, kFullDownloadSeconds);
    std::optional<QString> since;
    if (!full)
        since = co_await settings.getValue(QStringLiteral("wf_offline_since_") + kind);
    bool idCheck = false;
    if (!full) {
        const std::optional<QString> idsAt = co_await settings.getValue(QStringLiteral("wf_offline_ids_") + kind);
        idCheck = olderThan(idsAt, now, kIdCheckSeconds);
    }
    WorkflowOfflineStore copy(db);
    if (full)
        co_await copy.clearList(kind);
    std::optional<QString> serverTime;
    // Ends on the last page the answer names; a server that repeats its pages
    // (it does not page) stops it at once, and the bound at kMaxPages.
    PagedDownload walk(QStringLiteral("the offline copy of ") + kind, {0, kMaxPages});
    for (int page = 1; !walk.finished(); ++page) {
        if (!self)
            co_return; // a copy for a gateway that is gone is left for the next one
        const QJsonObject reply = co_await context.api().getOfflinePack(kind, page, since, idCheck && page == 1);
        const QJsonValue time = reply.value(QStringLiteral("server_time"));
        if (!serverTime && !time.isUndefined() && !time.isNull())
            serverTime = jsonValueText(time);
        const QJsonValue ids = reply.value(QStringLiteral("ids"));
        if (ids.isArray()) {
            QList<qint64> keep;
            for (const QJsonValue& v : ids.toArray()) {
                bool ok = false;
                const qint64 id = (v.isDouble() && std::trunc(v.toDouble()) == v.toDouble())
                                      ? (ok = true, qint64(v.toDouble()))
                                      : jsonValueText(v).trimmed().toLongLong(&ok);
                if (ok)
                    keep.append(id);
            }
            co_await copy.keepOnly(kind, keep);
            co_await settings.setValue(QStringLiteral("wf_offline_ids_") + kind, isoNow(context.now()));
        }
        const QJsonArray data = reply.value(QStringLiteral("data")).toArray();
        QStringList keys;
        for (const QJsonValue& v : data) {
            const QJsonValue id = v.toObject().value(QStringLiteral("id"));
            keys.append(id.isDouble() || id.isString() ? jsonValueText(id) : QString());
        }
        QList<QJsonObject> rows;
        for (qsizetype i : walk.take(page, keys, reply.value(QStringLiteral("meta")).toObject()))
            rows.append(data.at(i).toObject());
        co_await copy.upsertRows(kind, rows);
    }
    logger().info(QStringLiteral("[WorkflowGateway] ") + walk.reason());
    // A copy that did not come whole is not taken for up to date: the next
    // refresh asks again from the same point.
    if (!walk.complete() && !walk.atBound())
        co_return;
    if (serverTime) {
        QDateTime at = QDateTime::fromString(*serverTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid())
            at = QDateTime::fromString(*serverTime, Qt::ISODateWithMs);
        if (at.isValid())
            co_await settings.setValue(QStringLiteral("wf_offline_since_") + kind,
                                       at.addSecs(-60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    if (full)
        co_await settings.setValue(QStringLiteral("wf_offline_full_") + kind, isoNow(context.now()));
}

QCoro::Task<QJsonObject> WorkflowGateway::convertToProforma(qint64 saleId)
{
    co_return co_await context_.api().convertToProforma(saleId);
}

QCoro::Task<QJsonObject> WorkflowGateway::copyQuotation(qint64 saleId)
{
    co_return co_await context_.api().copyQuotation(saleId);
}

QCoro::Task<QJsonObject> WorkflowGateway::updateShipping(qint64 saleId, QJsonObject fields)
{
    co_return co_await context_.api().updateShipping(saleId, std::move(fields));
}

#include "moc_workflow_gateway.cpp"
