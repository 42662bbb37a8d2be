/*
 * Decides for each request, answer and failure passing through the client whether the stored
 * copies take part. A GET whose path matches a listed pattern is stored under its owner, path and
 * sorted query when a 200 answer with JSON comes back. lookUp reads by the same key when the
 * connection is down, when a transient error arrives or when the caller asks for the copy only.
 * Storing and reading must both go through keyOf and scopedKey, or rows would not be found again.
 * Without an exact row, lookUp scores the rows of the same path by their decoded query and marks
 * the winner approximate.
 */
#include "core/http/offline_get_cache.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/http/api_session.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/http_cache_store_provider.h"
#include "core/http/offline_read_paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {
// The HTTP layer's own paths and those the features registered (the
// dashboard and the reports register theirs).
const QList<QRegularExpression>& patterns()
{
    // The counter of registrations starts at 0, so -1 makes the first call build the list even if
    // no feature has registered anything. Later calls rebuild it only after another add.
    static int builtFor = -1;
    static QList<QRegularExpression> list;
    if (builtFor == offline_read_paths::generation())
        return list;
    builtFor = offline_read_paths::generation();
    list = [] {
        const QStringList tails{
            QStringLiteral("register-details"),
            QStringLiteral("sells-list/options"),
            QStringLiteral("invoice-schemes-list"),
            QStringLiteral("invoice-layouts"),
            QStringLiteral("stock-transfers"),
            QStringLiteral("discounts"),
            QStringLiteral("pos-payment-methods"),
            QStringLiteral("contacts-web/form"),
            QStringLiteral("sell-return-lock"),
            QStringLiteral("cash-registers"),
            QStringLiteral("cash-register/register-details/"),
            QStringLiteral("contacts/\\d+/(ledger|payments)"),
            QStringLiteral("products/\\d+/stock-history"),
            QStringLiteral("sell/\\d+$"),
            QStringLiteral("retrieve-order/queue"),
            QStringLiteral("retrieve-order/\\d+/queue/history"),
        };
        QList<QRegularExpression> out;
        // Each pattern is tied to the start of the path but not to its end: "discounts" also takes
        // "/desktopapi/api/discounts/5", while "sell/\d+$" takes "sell/12" and not "sell/12/edit".
        for (const QString& tail : tails + offline_read_paths::cached())
            out.append(QRegularExpression(QStringLiteral("^/desktopapi/api/") + tail));
        return out;
    }();
    return list;
}

// Paths whose query decides the figures: only a copy of the very request answers.
bool exactOnly(const ApiRequest& request)
{
    // Follows the registrations as patterns() does, but with a counter of its own, since either
    // list may be asked for first after an add.
    static int builtFor = -1;
    static QList<QRegularExpression> list;
    if (builtFor != offline_read_paths::generation()) {
        builtFor = offline_read_paths::generation();
        list.clear();
        for (const QString& tail : offline_read_paths::exact())
            list.append(QRegularExpression(QStringLiteral("^/desktopapi/api/") + tail));
    }
    return std::any_of(list.begin(), list.end(), [&](const QRegularExpression& re) { return re.match(request.path).hasMatch(); });
}

// Query keys on which a near copy must agree with the request, whatever its score. A key absent on
// both sides counts as equal.
const QStringList& identityKeys()
{
    static const QStringList keys{QStringLiteral("path"), QStringLiteral("as"),     QStringLiteral("list"),
                                  QStringLiteral("type"), QStringLiteral("kind"),   QStringLiteral("filter"),
                                  QStringLiteral("by"),   QStringLiteral("tab")};
    return keys;
}

QList<std::pair<QString, QString>> cacheParams(const ApiRequest& request)
{
    QList<std::pair<QString, QString>> params;
    for (const auto& [key, value] : request.query)
        if (key != QLatin1String("fresh") && key != QLatin1String("_") && key != QLatin1String("draw"))
            params.append({key, value});
    // The stable sort keeps repeated keys in the order they were sent: b=1, a=2, a=1 becomes a=2,
    // a=1, b=1 and stays distinct from a=1, a=2, b=1.
    std::stable_sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return params;
}

QString decodeComponent(const QString& text)
{
    QString s = text;
    // Must come before the percent-decoding: "a+b%2Bc" becomes "a b+c", while in the other order
    // the decoded plus would turn into a space too.
    s.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(s.toUtf8());
}

// Splits the query part of a key: "?page=2&tab" gives page the value "2" and tab an empty one. A
// part starting with "=" has no name and is passed over; of a repeated name the last value stays.
QMap<QString, QString> paramsOfKey(const QString& key)
{
    QMap<QString, QString> out;
    const qsizetype q = key.indexOf(QLatin1Char('?'));
    if (q < 0)
        return out;
    const QStringList parts = key.mid(q + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq == 0)
            continue;
        if (eq < 0)
            out.insert(decodeComponent(part), QString());
        else
            out.insert(decodeComponent(part.left(eq)), decodeComponent(part.mid(eq + 1)));
    }
    return out;
}

ApiResponse answerFrom(const HttpCacheRow& row, ApiRequest request, bool approximate)
{
    ApiResponse response;
    response.statusCode = 200;
    response.setBody(row.body.toUtf8());
    // The saved time does two jobs here: offlineCopyTime reads it back, and its presence keeps
    // onResponse from storing the copy again with a new time.
    response.headers.set(OfflineGetCache::kCacheHeader, row.savedAt.toUtf8());
    if (approximate)
        response.headers.set(OfflineGetCache::kApproxHeader, QByteArrayLiteral("true"));
    response.request = std::move(request);
    return response;
}
} // namespace

bool OfflineGetCache::cacheable(const ApiRequest& request)
{
    if (request.method.toUpper() != "GET")
        return false;
    for (const QRegularExpression& re : patterns())
        if (re.match(request.path).hasMatch())
            return true;
    return false;
}

// On a path P with page=2, draw=7 and length=50 this gives "P?length=50&page=2". The "?" stays
// even when the query is empty, so a search for P followed by "?" finds each copy of P and none of
// P/5.
QString OfflineGetCache::keyOf(const ApiRequest& request)
{
    QStringList parts;
    for (const auto& [key, value] : cacheParams(request))
        parts << key + QLatin1Char('=') + value;
    return request.path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

// Encoding the owner turns a "|" inside it into "%7C", so the first "|" of a stored key ends the
// owner, and the prefix of one user cannot match the rows of another.
QString OfflineGetCache::scopedKey(const QString& owner, const QString& key)
{
    return QStringLiteral("u:") + QString::fromLatin1(QUrl::toPercentEncoding(owner)) + QLatin1Char('|') + key;
}

// The fixed width makes text order the same as time order, which lookUp relies on when it compares
// savedAt as strings.
QString OfflineGetCache::savedAtText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

bool OfflineGetCache::isConnected() const { return container_.read(isConnectedProvider).value(); }

QString OfflineGetCache::owner() const { return container_.read(apiSessionProvider).cacheOwner(); }

QCoro::Task<std::optional<ApiResponse>> OfflineGetCache::lookUp(ApiRequest request)
{
    const QString who = owner();
    if (who.isEmpty())
        co_return std::nullopt;
    HttpCacheStore& store = container_.read(httpCacheStoreProvider);
    try {
        const std::optional<HttpCacheRow> exact = co_await store.find(scopedKey(who, keyOf(request)));
        if (exact)
            co_return answerFrom(*exact, std::move(request), false);
        if (exactOnly(request))
            co_return std::nullopt;

        const QString prefix = scopedKey(who, request.path + QLatin1Char('?'));
        const QList<HttpCacheRow> candidates = co_await store.withKeyPrefix(prefix);
        const QList<std::pair<QString, QString>> wanted = cacheParams(request);
        auto wantedValue = [&wanted](const QString& key) {
            for (const auto& [k, v] : wanted)
                if (k == key)
                    return v;
            return QString();
        };

        const HttpCacheRow* best = nullptr;
        int bestScore = -1;
        for (const HttpCacheRow& row : candidates) {
            // The prefix ends with "?", so stepping back by one keeps that character, and
            // paramsOfKey needs it to find where the query starts.
            const QMap<QString, QString> have = paramsOfKey(row.key.mid(prefix.size() - 1));
            bool agrees = true;
            for (const QString& id : identityKeys())
                if (wantedValue(id) != have.value(id)) {
                    agrees = false;
                    break;
                }
            if (!agrees)
                continue;
            // One point for each wanted parameter the copy holds with the same value. Wanted
            // status=paid, page=2, length=50: a copy with status=paid, page=1, length=50 scores 2,
            // one with page=1, length=50 scores 1. Extra parameters of a copy cost nothing.
            int score = 0;
            for (const auto& [k, v] : wanted)
                if (have.contains(k) && have.value(k) == v)
                    ++score;
            // On equal scores the later copy wins. A score of 0 is still accepted, since the
            // identity keys already agree. The pointer stays valid because candidates is not
            // changed while it is in use.
            if (!best || score > bestScore || (score == bestScore && row.savedAt > best->savedAt)) {
                best = &row;
                bestScore = score;
            }
        }
        if (best)
            co_return answerFrom(*best, std::move(request), true);
    } catch (const std::exception& e) {
        // An unreadable cache is no cache: the caller sees the usual failure.
        logger().warning(QStringLiteral("[OfflineGetCache] Look-up failed"), e);
    }
    co_return std::nullopt;
}

// Three ways out: an unlisted path passes on, or fails at once if only the copy was asked for; a
// listed one passes on while connected; otherwise the stored copy answers or the request is
// rejected without reaching the server.
QCoro::Task<RequestStep> OfflineGetCache::onRequest(ApiRequest request)
{
    const bool copyOnly = request.headers.contains(kCopyOnlyHeader);
    if (copyOnly && !cacheable(request))
        co_return RequestStep::reject(ApiError(ApiError::Kind::ConnectionError, std::move(request), std::nullopt, kOfflineMessage));
    if (!copyOnly && (!cacheable(request) || isConnected()))
        co_return RequestStep::pass(std::move(request));
    // Passed as a copy, because the rejection below still needs the request.
    std::optional<ApiResponse> copy = co_await lookUp(request);
    if (copy)
        co_return RequestStep::resolve(std::move(*copy));
    co_return RequestStep::reject(ApiError(ApiError::Kind::ConnectionError, std::move(request), std::nullopt, kOfflineMessage));
}

QCoro::Task<ResponseStep> OfflineGetCache::onResponse(ApiResponse response)
{
    // Only fresh JSON objects and arrays are kept, so a 200 with some other body does not replace
    // a good copy.
    if (response.statusCode == 200 && cacheable(response.request) && !response.headers.contains(kCacheHeader)
        && (response.data.isObject() || response.data.isArray())) {
        const QString who = owner();
        if (!who.isEmpty()) {
            HttpCacheRow row;
            row.key = scopedKey(who, keyOf(response.request));
            // The text as the server sent it: re-encoding would lose the order of its keys.
            row.body = QString::fromUtf8(response.body.trimmed());
            row.savedAt = savedAtText(QDateTime::currentDateTime());
            // A failed write costs only the copy: the answer still goes on to the caller.
            try {
                co_await container_.read(httpCacheStoreProvider).put(std::move(row));
            } catch (const std::exception& e) {
                logger().debug(QStringLiteral("[OfflineGetCache] Could not store a copy: ") + QString::fromUtf8(e.what()));
            }
        }
    }
    co_return ResponseStep::pass(std::move(response));
}

// Covers the case where the connection was thought to be up but the request failed. A failure that
// is not transient goes on unchanged, so an old copy does not hide it.
QCoro::Task<ErrorStep> OfflineGetCache::onError(ApiError error)
{
    if (!cacheable(error.request()) || !error.isTransient())
        co_return ErrorStep::pass(std::move(error));
    std::optional<ApiResponse> copy = co_await lookUp(error.request());
    if (copy)
        co_return ErrorStep::resolve(std::move(*copy));
    co_return ErrorStep::pass(std::move(error));
}

std::optional<QDateTime> offlineCopyTime(const ApiResponse& response)
{
    if (!response.headers.contains(OfflineGetCache::kCacheHeader))
        return std::nullopt;
    const QString text = QString::fromUtf8(response.headers.value(OfflineGetCache::kCacheHeader));
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        // Six fraction digits: drop the microseconds Qt cannot hold.
        static const QRegularExpression micro(QStringLiteral("^(.*\\.\\d{3})\\d{3}$"));
        // The greedy group stops before the last three digits: "10:20:30.123456" is read again as
        // "10:20:30.123".
        const auto m = micro.match(text);
        if (m.hasMatch())
            time = QDateTime::fromString(m.captured(1), Qt::ISODateWithMs);
    }
    if (!time.isValid())
        return std::nullopt;
    return time;
}

bool isApproximateCopy(const ApiResponse& response)
{
    return response.headers.value(OfflineGetCache::kApproxHeader) == "true";
}
