#pragma once
// Waiting in GoogleTest tests: QTest's QTRY_ macros report to QTest, not to
// GoogleTest, so a failed wait would pass silently. Use
//   ASSERT_TRUE(waitUntil([&] { return ...; }));
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(10);
    }
    return true;
}
