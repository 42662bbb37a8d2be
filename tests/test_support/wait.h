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

// Runs what is already due, a few rounds deep: posted events (layout requests,
// queued calls, change announcements) and timers of no delay
// (QTimer::singleShot(0, ...)), then what those post in turn. For a grab that
// must show the laid-out widget, and for a check that something did not happen
// when all that could still make it happen is already queued.
inline void runDueEvents(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
