/*
 * Answers a 429 by waiting and fetching the same request again, with the count of tries carried in
 * the request's extra values. A re-send that is refused again comes back through onError with the
 * raised count, so the waits nest until an answer comes or the count reaches 3.
 */
#include "core/http/rate_limit_retry.h"

#include <QCoroTimer>

#include <algorithm>

namespace {
RateLimitRetry::Sleep& testSleep()
{
    static RateLimitRetry::Sleep sleep;
    return sleep;
}
} // namespace

void RateLimitRetry::setSleepForTesting(Sleep sleep) { testSleep() = std::move(sleep); }

std::chrono::seconds RateLimitRetry::delayFor(const QByteArray& retryAfter, int tries)
{
    bool ok = false;
    qint64 seconds = retryAfter.trimmed().toLongLong(&ok);
    // A missing or non-numeric header falls back to doubling: tries 0, 1, 2 give 2, 4, 8 s. A
    // header of "0" becomes 1 s, "120" becomes 15 s.
    if (!ok)
        seconds = qint64(2) << std::clamp(tries, 0, 30);
    return std::chrono::seconds(std::clamp<qint64>(seconds, 1, 15));
}

QCoro::Task<ErrorStep> RateLimitRetry::onError(ApiError error)
{
    const int tries = error.request().extra.value(kTriesKey, 0).toInt();
    if (!error.response() || error.response()->statusCode != 429 || tries > 2)
        co_return ErrorStep::pass(std::move(error));

    const std::chrono::seconds delay = delayFor(error.response()->headers.value(QByteArrayLiteral("retry-after")), tries);
    if (testSleep())
        co_await testSleep()(delay);
    else
        co_await QCoro::sleepFor(delay);

    ApiRequest again = error.request();
    again.extra.insert(kTriesKey, tries + 1);
    try {
        ApiResponse answer = co_await pipeline().fetch(std::move(again));
        co_return ErrorStep::resolve(std::move(answer));
    } catch (const ApiError& next) {
        co_return ErrorStep::pass(next);
    }
}
