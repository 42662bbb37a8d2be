#pragma once

#include "core/providers/provider.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// The business's return password: the rules of the lock data the server
// hands out ("required", "salt", "hash", "iterations") and the slowing down
// of repeated wrong passwords. No widgets here.
namespace sell_return_lock {

constexpr int kDefaultIterations = 60000;

// Whether the lock asks for a password: a "required" that is given and is not
// an explicit false (false, 0, "false" or "0") does; a lock without one, or
// with null, asks for none ({"data": {}} is a shop without a password).
bool isRequired(const QJsonObject& lock);

// The password against the lock's salted PBKDF2-HMAC-SHA256 hash (Base64
// salt and hash; 60,000 iterations unless the lock names its count), compared
// in constant time. Anything unusable in the lock gives false.
bool matchesOffline(const QString& password, const QJsonObject& lock);

} // namespace sell_return_lock

// Slows down guessing: after the third wrong password in a row each further
// try waits twice as long as the one before (2 s, 4 s, 8 s ... up to 5
// minutes), online and offline alike. A right password clears it.
class SellReturnLockThrottle
{
public:
    static constexpr int kFreeTries = 3;
    static constexpr qint64 kFirstDelayMs = 2000;
    static constexpr qint64 kMaxDelayMs = 300000;

    explicit SellReturnLockThrottle(std::function<qint64()> nowMs = {});

    // The wait imposed after `failures` wrong passwords in a row.
    static qint64 delayAfter(int failures);
    // How long the next try must still wait (0: it may go now).
    qint64 remainingMs() const;
    void recordFailure();
    void recordSuccess();
    int failures() const { return failures_; }

private:
    std::function<qint64()> nowMs_;
    int failures_ = 0;
    qint64 lastFailureMs_ = 0;
};

// One throttle for the process, so that closing and reopening the dialog
// does not reset it.
extern const Provider<SellReturnLockThrottle> sellReturnLockThrottleProvider;
