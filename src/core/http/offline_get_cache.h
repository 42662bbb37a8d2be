#pragma once

#include "core/http/api_interceptor.h"

#include <QDateTime>

#include <optional>

class ProviderContainer;

// Last link of the chain: keeps the last answer of each listed read request
// (reports, dashboards, lists without local tables) and answers from it while
// the server cannot be reached or after a failure that looks temporary. Without
// a copy of exactly the same request, the closest copy of the same path whose
// identity parameters agree answers, marked approximate (never for a path
// registered as exact, whose query decides its figures). Copies belong to the
// signed-in user: another user of the same computer never sees them.
class OfflineGetCache : public ApiInterceptor
{
public:
    static inline const QByteArray kCacheHeader = QByteArrayLiteral("x-offline-cache");
    static inline const QByteArray kApproxHeader = QByteArrayLiteral("x-offline-approx");
    // Set on a request that asks for the stored copy only: it is answered
    // from the cache, or fails, and never goes to the server (a screen that
    // shows the copy while its request to a slow server still runs).
    static inline const QByteArray kCopyOnlyHeader = QByteArrayLiteral("x-offline-copy-only");
    static inline const QString kOfflineMessage = QStringLiteral("Offline, and this page was not opened online before.");

    explicit OfflineGetCache(ProviderContainer& container) : container_(container) {}

    QCoro::Task<RequestStep> onRequest(ApiRequest request) override;
    QCoro::Task<ResponseStep> onResponse(ApiResponse response) override;
    QCoro::Task<ErrorStep> onError(ApiError error) override;

    // A GET of a listed path (the path with the API prefix).
    static bool cacheable(const ApiRequest& request);
    // Path, "?", then the query without "fresh", "_" and "draw", sorted by key.
    static QString keyOf(const ApiRequest& request);
    // The stored key of `key` for one signed-in user.
    static QString scopedKey(const QString& owner, const QString& key);
    // Local time in the stored form: ISO-8601 with milliseconds, no zone.
    static QString savedAtText(const QDateTime& time);

    // The copy for a request, exact or approximate; nothing without one.
    QCoro::Task<std::optional<ApiResponse>> lookUp(ApiRequest request);

private:
    bool isConnected() const;
    QString owner() const;
    ProviderContainer& container_;
};

// When an answer came from the offline read cache: the saved time; else nothing.
std::optional<QDateTime> offlineCopyTime(const ApiResponse& response);
// Whether that copy was the closest match, not the same request.
bool isApproximateCopy(const ApiResponse& response);
