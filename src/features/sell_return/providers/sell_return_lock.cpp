/*
 * Decides whether a return password is needed, checks a typed password against the lock data
 * without the server, and works out how long to wait after repeated failures. The throttle blocks
 * nothing by itself, and matchesOffline does not touch it: the caller has to read remainingMs
 * before a try and report the result with recordFailure or recordSuccess.
 */
#include "features/sell_return/providers/sell_return_lock.h"

#include "core/utils/password_hash.h"

#include <QDateTime>
#include <QJsonValue>

#include <algorithm>

namespace sell_return_lock {

bool isRequired(const QJsonObject& lock)
{
    const QJsonValue v = lock.value(QStringLiteral("required"));
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString()) {
        const QString t = v.toString().trimmed().toLower();
        return t != QLatin1String("false") && t != QLatin1String("0");
    }
    // Absent or null: the lock names no password, so none is asked.
    return false;
}

namespace {

std::optional<QByteArray> base64Of(const QJsonValue& v)
{
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    // Strict decoding: by default Qt skips illegal characters, and a damaged salt or hash would
    // then yield other bytes instead of a refusal.
    const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

bool matchesOffline(const QString& password, const QJsonObject& lock)
{
    const std::optional<QByteArray> salt = base64Of(lock.value(QStringLiteral("salt")));
    const std::optional<QByteArray> expected = base64Of(lock.value(QStringLiteral("hash")));
    if (!salt || !expected)
        return false;
    const QJsonValue count = lock.value(QStringLiteral("iterations"));
    int iterations = kDefaultIterations;
    if (count.isDouble())
        iterations = int(count.toDouble());
    else if (!count.isUndefined() && !count.isNull())
        return false;
    return password_hash::constantTimeEquals(password_hash::pbkdf2Sha256(password, *salt, iterations), *expected);
}

} // namespace sell_return_lock

SellReturnLockThrottle::SellReturnLockThrottle(std::function<qint64()> nowMs) : nowMs_(std::move(nowMs))
{
    if (!nowMs_)
        nowMs_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

qint64 SellReturnLockThrottle::delayAfter(int failures)
{
    if (failures < kFreeTries)
        return 0;
    qint64 delay = kFirstDelayMs;
    // Doubling stops once the cap is reached, so a large count cannot overflow. Three failures
    // give 2000, four 4000, ten 256000; eleven reach 512000, which the min below cuts to 300000.
    for (int i = kFreeTries; i < failures && delay < kMaxDelayMs; ++i)
        delay *= 2;
    return std::min(delay, kMaxDelayMs);
}

qint64 SellReturnLockThrottle::remainingMs() const
{
    const qint64 until = lastFailureMs_ + delayAfter(failures_);
    // If the third failure came at 10000, the next try is due at 12000, so at 11500 this gives
    // 500.
    return std::max<qint64>(0, until - nowMs_());
}

void SellReturnLockThrottle::recordFailure()
{
    ++failures_;
    lastFailureMs_ = nowMs_();
}

void SellReturnLockThrottle::recordSuccess()
{
    failures_ = 0;
    lastFailureMs_ = 0;
}

const Provider<SellReturnLockThrottle> sellReturnLockThrottleProvider{
    QStringLiteral("sellReturnLockThrottle"), [](Ref&) { return std::make_unique<SellReturnLockThrottle>(); }};
