/*
 * Reads reports and lists ahead while the server can be reached, so that the read cache has copies
 * to show offline. The answers of the lists, panels and tables are not used here: they are kept as
 * they pass through the client, so each query should look like the one its screen sends. maybeRun
 * checks the connection, the user and the time of the last run, fetches one request after another,
 * and writes a record at the end. Losing the connection or the container stops the run before that
 * record, so the next call may try again.
 */
#include "core/http/offline_warmup.h"

#include "core/http/offline_read_paths.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/http/api_client.h"
#include "core/http/api_error.h"
#include "core/http/api_session.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/http_cache_store_provider.h"
#include "core/json/json_readers.h"
#include "core/http/offline_get_cache.h"
#include "core/utils/user_activity.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// One flag for the whole process, set before the first suspension of a run, so a second call
// arriving while requests are pending returns at once.
bool runningFlag = false;

// Ends the whole run, unlike a failed request, which only loses its own path.
class OfflineStop : public AppException
{
public:
    OfflineStop() : AppException(QStringLiteral("offline")) {}
};

struct Fetcher {
    ProviderContainer& container;
    // Expires as the container starts to end: its requests are refused from
    // then on, and the run stops instead of reading a container that goes.
    std::weak_ptr<ProviderContainer*> alive;

    QCoro::Task<std::optional<QJsonValue>> fetch(const QString& path, ApiQuery query)
    {
        // The lifetime is tested first, since the container may be read only while it is alive.
        // The throw stands outside the try below, so the catch blocks there do not turn it into an
        // empty result.
        if (alive.expired() || !container.read(isConnectedProvider).value())
            throw OfflineStop();
        try {
            const ApiResponse answer = co_await container.read(dioProvider).get(path, std::move(query));
            co_return answer.data;
        } catch (const ApiError& e) {
            // A server without the module behind a path answers 404: that path is passed
            // over this time and asked for again at the next run (the module may come).
            if (e.statusCode() == 404)
                logger().info(QStringLiteral("[OfflineWarmup] %1 is not on this server (404); skipped").arg(path));
            co_return std::nullopt;
        } catch (const std::exception&) {
            co_return std::nullopt;
        }
    }
};

// First page of 50 rows without a search. The fixed draw number does no harm, as keyOf leaves
// "draw" out of the key.
ApiQuery dataTableQuery()
{
    return {{QStringLiteral("draw"), QStringLiteral("1")},
            {QStringLiteral("start"), QStringLiteral("0")},
            {QStringLiteral("length"), QStringLiteral("50")},
            {QStringLiteral("search[value]"), QString()},
            {QStringLiteral("search[regex]"), QStringLiteral("false")}};
}

ApiQuery firstPageQuery() { return {{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("per_page"), QStringLiteral("50")}}; }

// Null and absent values become empty text, which paramsOf then leaves out of the query.
QString text(const QJsonValue& v) { return v.isNull() || v.isUndefined() ? QString() : jsonValueText(v); }

// Turns a descriptor's parameter list into a query. A "const" parameter brings its own value; any
// other takes the value of the filter named by its "element". With filters holding status =
// "paid", an entry of name "state" and element "status" gives state=paid. Empty values are left
// out.
ApiQuery paramsOf(const QJsonValue& params, const QMap<QString, QString>& filters)
{
    ApiQuery out;
    for (const QJsonValue& entry : params.toArray()) {
        const QJsonObject p = entry.toObject();
        const QString name = text(p.value(QStringLiteral("name")));
        QString value;
        if (p.value(QStringLiteral("kind")).toString() == QLatin1String("const"))
            value = text(p.value(QStringLiteral("value")));
        else
            value = filters.value(text(p.value(QStringLiteral("element"))));
        if (value.isEmpty())
            continue;
        out.append({name, value});
    }
    return out;
}

// Works in two stages: the descriptor tells which filters, panels and tables the report has, then
// each panel and table is fetched with the filters' starting values. If the descriptor fails or
// has no "data" object, the report is skipped and the run goes on.
QCoro::Task<void> warmReport(Fetcher& fetcher, const QString& reportPath, const QString& today)
{
    ApiQuery descriptorQuery;
    descriptorQuery.append({QString::fromLatin1("path"), reportPath});
    const std::optional<QJsonValue> descriptor = co_await fetcher.fetch(QString::fromLatin1("/web-report"), descriptorQuery);
    if (!descriptor || !descriptor->isObject() || !descriptor->toObject().value(QStringLiteral("data")).isObject())
        co_return;
    const QJsonObject data = descriptor->toObject().value(QStringLiteral("data")).toObject();

    QMap<QString, QString> filters;
    for (const QJsonValue& f : data.value(QStringLiteral("filters")).toArray()) {
        const QJsonObject filter = f.toObject();
        const QString kind = filter.value(QStringLiteral("kind")).toString();
        // The value each filter has before anyone touches it: a date range becomes today alone, a
        // checkbox "1" only for a JSON true and "0" otherwise, and the rest their given value, or
        // empty text without one.
        QString value;
        if (kind == QLatin1String("daterange"))
            value = today;
        else if (kind == QLatin1String("checkbox"))
            value = filter.value(QStringLiteral("value")) == QJsonValue(true) ? QStringLiteral("1") : QStringLiteral("0");
        else
            value = text(filter.value(QStringLiteral("value")));
        filters.insert(text(filter.value(QStringLiteral("element"))), value);
    }

    for (const QJsonValue& p : data.value(QStringLiteral("panels")).toArray()) {
        const QJsonObject panel = p.toObject();
        ApiQuery query;
        query.append({QString::fromLatin1("path"), text(panel.value(QLatin1String("path")))});
        query += paramsOf(panel.value(QStringLiteral("params")), filters);
        // Since "as" is one of the identity keys of the read cache, a copy stored without it could
        // not answer a request that has it.
        if (panel.value(QStringLiteral("type")).toString() == QLatin1String("html"))
            query.append({QStringLiteral("as"), QStringLiteral("sections")});
        co_await fetcher.fetch(QStringLiteral("/web-report-data"), std::move(query));
    }

    for (const QJsonValue& t : data.value(QStringLiteral("tables")).toArray()) {
        const QJsonObject table = t.toObject();
        ApiQuery query;
        query.append({QString::fromLatin1("path"), text(table.value(QLatin1String("path")))});
        query += paramsOf(table.value(QStringLiteral("params")), filters);
        query += dataTableQuery();
        const QJsonArray columns = table.value(QStringLiteral("columns")).toArray();
        // Describes every column by its index: the first gives "columns[0][data]",
        // "columns[0][name]" and so on. "searchable" and "orderable" count as true unless the
        // descriptor says false, so a missing entry means true.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QJsonObject column = columns.at(i).toObject();
            const QString key = QStringLiteral("columns[%1]").arg(i);
            query.append({key + QStringLiteral("[data]"), text(column.value(QStringLiteral("key")))});
            query.append({key + QStringLiteral("[name]"), text(column.value(QStringLiteral("name")))});
            query.append({key + QStringLiteral("[searchable]"),
                          column.value(QStringLiteral("searchable")) == QJsonValue(false) ? QStringLiteral("false")
                                                                                           : QStringLiteral("true")});
            query.append({key + QStringLiteral("[orderable]"),
                          column.value(QStringLiteral("orderable")) == QJsonValue(false) ? QStringLiteral("false")
                                                                                          : QStringLiteral("true")});
            query.append({key + QStringLiteral("[search][value]"), QString()});
        }
        // Without an order object no order parameters are sent at all.
        const QJsonValue order = table.value(QStringLiteral("order"));
        if (order.isObject()) {
            query.append({QStringLiteral("order[0][column]"), text(order.toObject().value(QStringLiteral("column")))});
            query.append({QStringLiteral("order[0][dir]"), text(order.toObject().value(QStringLiteral("dir")))});
        }
        co_await fetcher.fetch(QStringLiteral("/web-report-data"), std::move(query));
    }
}
} // namespace

QStringList OfflineWarmup::listPaths()
{
    // The lists a user opens offline most, in this order, and no other: a
    // read of another screen's path with a query that screen never sends
    // would be kept as its copy (a dashboard of no dates).
    static const QStringList lists{
        QStringLiteral("/cash-registers"), QStringLiteral("/discounts"),   QStringLiteral("/attendance"),
        QStringLiteral("/holidays"),       QStringLiteral("/leave-types"), QStringLiteral("/leaves"),
        QStringLiteral("/payrolls"),       QStringLiteral("/shifts"),      QStringLiteral("/todos"),
        QStringLiteral("/messages"),       QStringLiteral("/sales-targets"), QStringLiteral("/settings/Essentials"),
        QStringLiteral("/crm/leads"),      QStringLiteral("/crm/follow-ups"), QStringLiteral("/crm/call-logs"),
    };
    return lists;
}

bool OfflineWarmup::running() { return runningFlag; }

// Hours 20 to 23 and 0 to 6 count as outside business. After 21 hours a run is due at 22 but not
// at 10; after 73 hours it is due at 10 too, if the user is away. A last run that lies in the
// future gives a negative elapsed time, so nothing is due.
bool OfflineWarmup::due(qint64 elapsedSecs, int businessHour, bool userAway)
{
    const bool outsideHours = businessHour <= 6 || businessHour >= 20;
    return elapsedSecs >= 20 * 3600 && (outsideHours || (elapsedSecs >= 72 * 3600 && userAway));
}

// The checks before the flag is set leave nothing to undo. From there on, errors are caught and
// logged, so that control reaches the reset at the end; a return added in between would leave the
// flag set and block later runs.
QCoro::Task<void> OfflineWarmup::maybeRun(ProviderContainer& container)
{
    if (runningFlag || !container.read(isConnectedProvider).value())
        co_return;
    const QString owner = container.read(apiSessionProvider).cacheOwner();
    if (owner.isEmpty())
        co_return; // nobody signed in: there is no cache of theirs to fill
    runningFlag = true;
    // A copy, so a change of settings during the run applies from the next one. The lambda below
    // refers to this local, which lives as long as the coroutine.
    const OfflineWarmupSettings settings = container.read(offlineWarmupSettingsProvider).state();
    auto now = [&settings] { return settings.now ? settings.now() : QDateTime::currentDateTime(); };
    // Scoped by owner, so one user's run does not delay another's.
    const QString recordKey = OfflineGetCache::scopedKey(owner, kRecordKey);
    try {
        HttpCacheStore& store = container.read(httpCacheStoreProvider);
        const std::optional<HttpCacheRow> record = co_await store.find(recordKey);
        // Stays true when there is no record or its time cannot be read: a first run does not wait
        // for a quiet hour.
        bool go = true;
        if (record) {
            // The stored form, date, "T" and time with milliseconds, is 23 characters long; any
            // further digits are cut off before parsing.
            const QDateTime last = QDateTime::fromString(record->savedAt.left(23), Qt::ISODateWithMs);
            if (last.isValid()) {
                const qint64 elapsed = last.secsTo(now());
                const int hour = settings.businessHour ? settings.businessHour() : now().time().hour();
                const bool away = settings.userAway ? settings.userAway() : UserActivity::notInUse();
                go = due(elapsed, hour, away);
            }
        }
        if (go) {
            Fetcher fetcher{container, container.lifetime()};
            const QString today = now().date().toString(QStringLiteral("yyyy-MM-dd"));
            // A report function given in the settings takes the place of the built-in descriptor
            // reading.
            for (const QString& path : settings.reportPaths) {
                if (settings.warmReport)
                    co_await settings.warmReport(container, path, now().date());
                else
                    co_await warmReport(fetcher, path, today);
            }
            for (const QString& path : listPaths()) {
                // Only what this user may open is read ahead and kept.
                const QStringList rights = offline_read_paths::rightsFor(path);
                // A list is skipped only if rights are registered for it, the settings can check
                // them, and the check says no.
                if (!rights.isEmpty() && settings.holds && !settings.holds(rights))
                    continue;
                co_await fetcher.fetch(path, firstPageQuery());
            }
            // The last fetch may have outlived the container, and the store was obtained from it,
            // so this must be tested before the write.
            if (fetcher.alive.expired())
                throw OfflineStop();
            // Named first: GCC 12 mishandles a braced temporary inside co_await.
            HttpCacheRow done{recordKey, QStringLiteral("{}"), OfflineGetCache::savedAtText(now())};
            // Only the saved time matters, hence the empty body. It is taken at the end, so the
            // next 20 hours count from there. Single requests that failed do not prevent the
            // record and wait for the next run.
            co_await store.put(std::move(done));
        }
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[OfflineWarmup] ") + QString::fromUtf8(e.what()));
    }
    runningFlag = false;
}

// Starts with default settings; maybeRun reads the current ones each time a run starts.
const Provider<ValueNotifier<OfflineWarmupSettings>> offlineWarmupSettingsProvider{
    QStringLiteral("offlineWarmupSettings"),
    [](Ref&) { return std::make_unique<ValueNotifier<OfflineWarmupSettings>>(); }};
