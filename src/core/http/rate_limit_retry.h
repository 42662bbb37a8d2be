#pragma once

#include "core/http/api_interceptor.h"

#include <chrono>
#include <functional>

// On a 429 answer waits and sends the request again through the whole chain:
// the server's "retry-after" seconds when it is a whole number, else 2, 4 and
// 8 s; each wait held between 1 and 15 s; at most three re-sends per request.
class RateLimitRetry : public ApiInterceptor
{
public:
    static inline const QString kTriesKey = QStringLiteral("rate_limit_tries");
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    QCoro::Task<ErrorStep> onError(ApiError error) override;

    // The wait before re-send number `tries` + 1.
    static std::chrono::seconds delayFor(const QByteArray& retryAfter, int tries);

    // Test seam: replaces the real wait for every RateLimitRetry; empty restores it.
    static void setSleepForTesting(Sleep sleep);
};
