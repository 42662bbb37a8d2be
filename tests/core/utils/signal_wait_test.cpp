#include "core/utils/signal_wait.h"

#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <QCoroTask>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

class Emitter : public QObject
{
    Q_OBJECT
public:
    Q_SIGNAL void ping();
    Q_SIGNAL void value(int v);
};

// Emits from inside the event loop, after the coroutine has suspended.
void later(const std::function<void()>& what) { QMetaObject::invokeMethod(QCoreApplication::instance(), what, Qt::QueuedConnection); }

QCoro::Task<std::vector<bool>> waitTwice(Emitter* e, std::chrono::milliseconds timeout)
{
    std::vector<bool> results;
    results.push_back(co_await signal_wait::next(e, &Emitter::ping, timeout));
    results.push_back(co_await signal_wait::next(e, &Emitter::ping, timeout));
    co_return results;
}

} // namespace

// A signal emitted twice in one pass ends the first wait only; the second
// wait is not woken by the first wait's leftovers and sees its own signal.
TEST(SignalWait, TwoEmissionsInOnePassEndOneWaitEach)
{
    Emitter e;
    int round = 0;
    later([&] {
        ++round;
        Q_EMIT e.ping();
        Q_EMIT e.ping();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
            ++round;
            Q_EMIT e.ping();
        }, Qt::QueuedConnection);
    });
    const auto results = awaitTask(waitTwice(&e, -1ms));
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(round, 2) << "the second wait must have needed the later emission";
}

// The time-out and the signal falling in the same pass: the wait ends once.
TEST(SignalWait, ASignalRightAfterTheTimeOutIsIgnored)
{
    for (int i = 0; i < 20; ++i) {
        Emitter e;
        QTimer emitAtTimeout;
        emitAtTimeout.setSingleShot(true);
        QObject::connect(&emitAtTimeout, &QTimer::timeout, &e, [&] { Q_EMIT e.ping(); Q_EMIT e.ping(); });
        emitAtTimeout.start(1);
        auto task = [](Emitter* e) -> QCoro::Task<int> {
            int ends = 0;
            co_await signal_wait::next(e, &Emitter::ping, 1ms);
            ++ends;
            co_return ends;
        }(&e);
        EXPECT_EQ(awaitTask(std::move(task)), 1);
        runDueEvents();
    }
}

TEST(SignalWait, TimesOutWithFalseAndCarriesSignalsWithArguments)
{
    Emitter e;
    EXPECT_FALSE(awaitTask([](Emitter* e) -> QCoro::Task<bool> { co_return co_await signal_wait::next(e, &Emitter::ping, 20ms); }(&e)));
    later([&] { Q_EMIT e.value(7); });
    EXPECT_TRUE(awaitTask([](Emitter* e) -> QCoro::Task<bool> { co_return co_await signal_wait::next(e, &Emitter::value, 10s); }(&e)));
}

// An object that goes away ends the wait instead of leaving it hanging.
TEST(SignalWait, TheObjectGoingAwayEndsTheWait)
{
    auto* e = new Emitter;
    later([e] { delete e; });
    EXPECT_FALSE(awaitTask([](Emitter* e) -> QCoro::Task<bool> { co_return co_await signal_wait::next(e, &Emitter::ping); }(e)));
}

#include "signal_wait_test.moc"
