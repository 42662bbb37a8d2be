#pragma once

#include <QDateTime>

#include <functional>

// Whether anybody is using the program: background work that costs bandwidth
// or distracts a cashier waits for an idle or hidden window.
class UserActivity
{
public:
    static constexpr qint64 kIdleLimitMs = 600'000;

    // Installs the input listeners on the application. Once.
    static void init();
    // The window is minimised or not shown (a window without focus counts as shown).
    static bool windowHidden();
    // Hidden, or more than 600 s since the last pointer-down, drag, scroll or key.
    static bool notInUse();

    // Records an input now (what the listeners call).
    static void recordInput();

    // Test seams.
    static void setClockForTesting(std::function<QDateTime()> clock);
    static void setWindowHiddenForTesting(std::function<bool()> hidden);
    static void resetForTesting();
};
