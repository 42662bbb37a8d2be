// The calls an object starts and does not await: a call woken as its
// container ends, through the event loop, unwinds before the container's end
// returns (and is no frame left waiting when the program ends); a call that
// fails is logged and counted as ended like one that returns.

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "test_support/wakes_as_it_goes.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>

namespace {

QCoro::Task<void> waitForTheEnd(QPointer<WakesAsItGoes> of, int* steps)
{
    WakesAsItGoes::Gone first{of};
    co_await first;
    ++*steps;
    // What it waits on next has gone as well: it goes on at once.
    WakesAsItGoes::Gone second{of};
    co_await second;
    ++*steps;
}

QCoro::Task<void> failAfterTheEnd(QPointer<WakesAsItGoes> of)
{
    WakesAsItGoes::Gone gone{of};
    co_await gone;
    throw std::runtime_error("the container has gone");
}

} // namespace

TEST(TaskScopeTest, ACallWokenAsItsContainerEndsUnwindsBeforeTheEndReturns)
{
    const int before = task_scope::unfinished();
    int steps = 0;
    {
        ProviderContainer container;
        WakesAsItGoes& of = container.read(wakesAsItGoesProvider);
        TaskScope owner;
        owner.start(waitForTheEnd(&of, &steps));
        owner.start(failAfterTheEnd(&of));
        EXPECT_EQ(owner.running(), 2);
        EXPECT_EQ(task_scope::unfinished(), before + 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(steps, 0) << "nothing wakes them while their container lives";
        // The owner goes first (a screen before the container), its calls still waiting.
    }
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(task_scope::unfinished(), before) << "the failed call ended too";
}

TEST(TaskScopeTest, ACallThatEndsAtOnceLeavesNothingRunning)
{
    TaskScope owner;
    bool ran = false;
    owner.start([](bool* ran) -> QCoro::Task<void> {
        *ran = true;
        co_return;
    }(&ran));
    EXPECT_TRUE(ran);
    EXPECT_EQ(owner.running(), 0);
}
