/*
 * Runs a real ProviderContainer through its life: providers built on first read, rebuilt when
 * something they watched changes, overridden, dropped and finally torn down. The providers at
 * namespace scope are plain descriptions, while the instances belong to the container that each
 * test makes, so no instance passes from one test to the next. Global counters and sets of live
 * addresses record builds and destructions from inside the build functions, constructors and
 * destructors, and the tests compare them after each step. The later tests suspend a coroutine
 * inside an instance, drop that instance and check when its memory goes. The last group drives
 * AsyncNotifier through loads that succeed, fail, overtake each other or outlive their notifier.
 */
#include "core/providers/async_work.h"
#include "core/providers/provider_container.h"
#include "core/providers/running_work.h"

#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <coroutine>
#include <set>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Its state starts at 0, which several tests count on: a counter rebuilt after invalidation reads
// 0 again, whatever was set before.
struct Counter : Notifier<int> {
    void increment() { setState(state() + 1); }
    void set(int v) { setState(v); }
};

// State derived from other state: a notifier too, since only notifiers watch notifiers.
struct Derived : Notifier<int> {
    explicit Derived(int v) : Notifier<int>(v) {}
};

// Global because the build functions at namespace scope have no fixture to capture. Tests outside
// ProviderContainerTest may raise these counts too, so they mean something only after SetUp has
// cleared them.
int gBuildsOfDoubled = 0;
int gDisposedScreens = 0;

const Provider<Counter> counterProvider{"counter", [](Ref&) { return std::make_unique<Counter>(); }};

// The watch ties this value to the counter: a change there replaces the Derived object instead of
// updating it. With the counter at 21 the next instance holds 42.
const Provider<Derived> doubledProvider{"doubled", [](Ref& ref) {
                                            ++gBuildsOfDoubled;
                                            return std::make_unique<Derived>(ref.watch(counterProvider).state() * 2);
                                        }};

int gBuildsOfPeek = 0;
// The counterpart of doubledProvider: read() takes the counter's state once, at build time, and
// leaves no dependency behind, so the int stays as it was when the counter moves on.
const Provider<int> peekProvider{"peek", [](Ref& ref) {
                                     ++gBuildsOfPeek;
                                     return std::make_unique<int>(ref.read(counterProvider).state());
                                 }};

struct ScreenState {
    int value = 0;
};
const Provider<ScreenState> screenProvider{"screen",
                                           [](Ref& ref) {
                                               // Registered anew by each build, so the count tells
                                               // how many instances were disposed, not how many
                                               // were made.
                                               ref.onDispose([] { ++gDisposedScreens; });
                                               return std::make_unique<ScreenState>();
                                           },
                                           ProviderOptions{.autoDispose = true}};

// The argument becomes part of the provider's identity: labelFamily(1) builds "item-1" and
// labelFamily(2) builds "item-2", each with an instance of its own.
const ProviderFamily<QString, int> labelFamily{"label", [](Ref&, const int& id) {
                                                   return std::make_unique<QString>(QStringLiteral("item-%1").arg(id));
                                               }};

class ProviderContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals live as long as the test program, so without this a test would see the
        // builds of the tests run before it.
        gBuildsOfDoubled = 0;
        gBuildsOfPeek = 0;
        gDisposedScreens = 0;
    }
    ProviderContainer container;
};

TEST_F(ProviderContainerTest, BuildsLazilyOnceAndKeepsTheInstance)
{
    EXPECT_FALSE(container.exists(doubledProvider));
    // The first read builds and the second must find that same object. The addresses are compared
    // because two separate instances could hold equal state.
    Derived& first = container.read(doubledProvider);
    Derived& second = container.read(doubledProvider);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(gBuildsOfDoubled, 1);
}

TEST_F(ProviderContainerTest, WatchedNotifierChangeRebuildsDependentButReadDoesNot)
{
    EXPECT_EQ(container.read(doubledProvider).state(), 0);
    EXPECT_EQ(container.read(peekProvider), 0);
    // Both dependents were built while the counter was 0. Now doubled is built a second time as 21
    // * 2 = 42, while peek keeps its 0 and its single build.
    container.read(counterProvider).set(21);
    EXPECT_EQ(container.read(doubledProvider).state(), 42);
    EXPECT_EQ(gBuildsOfDoubled, 2);
    EXPECT_EQ(container.read(peekProvider), 0) << "a read() dependency must not rebuild";
    EXPECT_EQ(gBuildsOfPeek, 1);
}

TEST_F(ProviderContainerTest, InvalidatingADependencyCascadesAndListenersSeeTheNewInstance)
{
    container.read(counterProvider).set(5);
    std::vector<int> seen;
    // Listening builds doubled from the 5, but that first value of 10 is not reported: the
    // listener hears replacements alone, so seen ends up with the single 0 from the rebuild.
    auto sub = container.listen<Derived>(doubledProvider, [&](Derived& v) { seen.push_back(v.state()); });
    container.invalidate(counterProvider); // a fresh counter starts at 0
    EXPECT_EQ(container.read(counterProvider).state(), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(gBuildsOfDoubled, 2) << "a listened dependent rebuilds at once";
}

TEST_F(ProviderContainerTest, ListenerHearsNotifierChangesUntilItsSubscriptionEnds)
{
    std::vector<int> seen;
    {
        // The subscription has to be held in a variable, as its destructor ends the listening. The
        // counter goes 0 to 1, stays at 1 on the equal set, then goes to 2, which gives two calls.
        auto sub = container.listen<Counter>(counterProvider, [&](Counter& c) { seen.push_back(c.state()); });
        container.read(counterProvider).increment();
        container.read(counterProvider).set(1); // equal state: no change
        container.read(counterProvider).increment();
    }
    // Raises the counter to 3 with the subscription gone, so 3 must be missing from seen.
    container.read(counterProvider).increment();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(ProviderContainerTest, RefreshRebuildsOnDemand)
{
    container.read(doubledProvider);
    // No read follows, yet the count must be 2: refresh builds the replacement itself instead of
    // just dropping the old instance.
    container.refresh(doubledProvider);
    EXPECT_EQ(gBuildsOfDoubled, 2);
}

TEST_F(ProviderContainerTest, FamilyMembersAreKeptApart)
{
    EXPECT_EQ(container.read(labelFamily(1)), QStringLiteral("item-1"));
    EXPECT_EQ(container.read(labelFamily(2)), QStringLiteral("item-2"));
    // Equal arguments give back the same provider object, which is how a later call finds the
    // instance that an earlier one built.
    EXPECT_EQ(&labelFamily(1), &labelFamily(1));
    EXPECT_NE(&container.read(labelFamily(1)), &container.read(labelFamily(2)));
    container.invalidate(labelFamily(1));
    EXPECT_FALSE(container.exists(labelFamily(1)));
    EXPECT_TRUE(container.exists(labelFamily(2)));
}

TEST_F(ProviderContainerTest, AutoDisposeDropsTheInstanceWhenTheLastSubscriptionGoes)
{
    auto first = container.listen<ScreenState>(screenProvider, [](ScreenState&) {});
    {
        QObject owner;
        // Ties a second hold to the lifetime of a QObject, so that nobody has to keep a
        // subscription object for it.
        container.keepAlive(screenProvider, &owner);
        // Marks this instance, so that the 0 read after disposal proves a new one was built.
        container.read(screenProvider).value = 7;
        first.reset();
        EXPECT_TRUE(container.exists(screenProvider)) << "the owner still holds it";
    }
    // The owner was destroyed at the brace above and no event loop has run since, so the disposal
    // happens as the last hold goes, not at some later turn of the loop.
    EXPECT_FALSE(container.exists(screenProvider));
    EXPECT_EQ(gDisposedScreens, 1);
    EXPECT_EQ(container.read(screenProvider).value, 0) << "a new instance after disposal";
}

TEST_F(ProviderContainerTest, AutoDisposeDependencyLivesAsLongAsItsDependent)
{
    // Watching counts as a hold on the screen, although nobody subscribes to the screen directly.
    const Provider<int> user{"user", [](Ref& ref) { return std::make_unique<int>(ref.watch(screenProvider).value); }};
    {
        auto sub = container.listen<int>(user, [](int&) {});
        EXPECT_TRUE(container.exists(screenProvider));
        // Because user has a listener it is rebuilt at once. The old instance lets go of the
        // screen and the new one takes hold of it, and the screen must survive that handover: the
        // disposal count stays 0.
        container.invalidate(user);
        EXPECT_TRUE(container.exists(screenProvider)) << "rebuilt dependent re-watches it";
        EXPECT_EQ(gDisposedScreens, 0);
    }
    // With its subscription ended, user is dropped and not rebuilt, so the last hold on the screen
    // goes with it.
    container.invalidate(user);
    EXPECT_FALSE(container.exists(screenProvider));
    EXPECT_EQ(gDisposedScreens, 1);
}

TEST_F(ProviderContainerTest, OverridesReplaceTheBuild)
{
    auto fake = std::make_unique<Counter>();
    fake->set(10);
    // The container takes ownership of the finished instance. Dependents are built from it as from
    // any other: 10 * 2 = 20.
    container.overrideWith(counterProvider, std::move(fake));
    EXPECT_EQ(container.read(doubledProvider).state(), 20);
    // The provider already has an instance holding 20, so reading -1 shows that an override also
    // replaces what was built before it.
    container.overrideWithBuild<Derived>(doubledProvider, [](Ref&) { return std::make_unique<Derived>(-1); });
    EXPECT_EQ(container.read(doubledProvider).state(), -1);
}

TEST_F(ProviderContainerTest, BuildFailurePropagatesAndLeavesNoHalfInstance)
{
    int attempts = 0;
    const Provider<Derived> flaky{"flaky", [&](Ref& ref) -> std::unique_ptr<Derived> {
                                      // Watches before throwing, so that the failed build has
                                      // already taken a dependency by the time it has to be
                                      // abandoned.
                                      ref.watch(counterProvider);
                                      if (++attempts == 1)
                                          throw std::runtime_error("boom");
                                      return std::make_unique<Derived>(1);
                                  }};
    EXPECT_THROW(container.read(flaky), std::runtime_error);
    EXPECT_FALSE(container.exists(flaky));
    // The failure is not remembered: the next read runs the build again, and with attempts at 2 it
    // succeeds.
    EXPECT_EQ(container.read(flaky).state(), 1);
}

TEST_F(ProviderContainerTest, CircularDependencyIsReported)
{
    // A provider that reads itself while building.
    const Provider<int>* selfRef = nullptr;
    // The lambda reaches its own provider through selfRef, which is filled in after construction
    // and before the first read. Reading then watches the provider that is still being built,
    // which must end in a logic_error and not in endless recursion.
    const Provider<int> recursive{"recursive", [&](Ref& ref) { return std::make_unique<int>(ref.watch(*selfRef) + 1); }};
    selfRef = &recursive;
    EXPECT_THROW(container.read(recursive), std::logic_error);
    EXPECT_FALSE(container.exists(recursive));
}

TEST_F(ProviderContainerTest, ContainerDestructionDisposesEverythingNewestFirst)
{
    std::vector<QString> order;
    const Provider<int> base{"base", [&](Ref& ref) {
                                 ref.onDispose([&] { order.push_back(QStringLiteral("base")); });
                                 return std::make_unique<int>(1);
                             }};
    const Provider<int> top{"top", [&](Ref& ref) {
                                ref.onDispose([&] { order.push_back(QStringLiteral("top")); });
                                // Watching base here builds it while top is still being built, so
                                // base is finished first. Newest first therefore means top, then
                                // base: a dependent is disposed while what it was built from still
                                // exists.
                                return std::make_unique<int>(ref.watch(base) + 1);
                            }};
    // Declared outside the block so that it is still subscribed when the container is destroyed.
    ProviderSubscription outlives;
    {
        ProviderContainer local;
        local.read(top);
        outlives = local.listen<int>(top, [](int&) {});
    }
    outlives.reset(); // must not touch the dead container
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("top"), QStringLiteral("base")}));
}

// Something of the container that a coroutine is still waiting on.
struct SlowJob {
    // Registers two functions under the object's address: one asks the work to stop, the other
    // tells whether it still runs. Both capture this, so the destructor has to take them out
    // again.
    SlowJob() { async_work::add(this, {[this] { stopped = true; }, [this] { return pending; }}); }
    ~SlowJob() { async_work::remove(this); }
    bool stopped = false;
    bool pending = false;
};

TEST_F(ProviderContainerTest, TheEndWakesWaitersAndWaitsForWorkBeforeDestroyingAnything)
{
    std::vector<QString> order;
    const Provider<SlowJob> job{"job", [&](Ref& ref) {
                                    ref.onDispose([&] { order.push_back(QStringLiteral("disposed")); });
                                    return std::make_unique<SlowJob>();
                                }};
    auto local = std::make_unique<ProviderContainer>();
    SlowJob& work = local->read(job);
    work.pending = true;
    // The work ends a little later, as a job finishing on its worker would.
    QObject context;
    // This can fire only if destroying the container runs the event loop while it waits. It reads
    // work by reference, which holds because disposal has to wait until pending is false.
    QTimer::singleShot(20, &context, [&] {
        order.push_back(QStringLiteral("work ended, stopped=") + QString::number(work.stopped));
        work.pending = false;
    });
    QObject::connect(&async_work::ending(*local), &NotifierBase::changed, &context,
                     [&] { order.push_back(QStringLiteral("ending")); });
    // Returns once the work has ended. The expected order is the ending signal first, then the
    // timer, which finds stopped already set (hence "stopped=1"), and disposal last.
    local.reset();
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("ending"), QStringLiteral("work ended, stopped=1"),
                                           QStringLiteral("disposed")}));
}

// --- Calls running in what the container drops ---

// Something a call waits on (the server, the database), opened by the test.
struct Gate {
    // await_ready returns false, so a call waiting here always suspends and leaves its handle in
    // the gate. There is room for one handle, so each waiting call needs a gate of its own.
    struct Wait {
        Gate* gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { gate->waiter = h; }
        void await_resume() const noexcept {}
    };
    Wait wait() { return Wait{this}; }
    // A call must be waiting, as an empty handle cannot be resumed. The handle is taken out first,
    // so the resumed coroutine may wait on this gate again without its new handle being wiped.
    void open() { std::exchange(waiter, {}).resume(); }
    std::coroutine_handle<> waiter;
};

// The workers alive now.
std::set<const void*> gLive;

// A notifier with a call that awaits and then goes on in its object.
struct Worker : Notifier<int> {
    explicit Worker(int source) : Notifier<int>(source)
    {
        // The set keeps bare addresses, so a test can ask whether an object still lives without
        // touching its memory.
        gLive.insert(this);
    }
    ~Worker() override
    {
        gLive.erase(this);
        std::fill(std::begin(bytes), std::end(bytes), 0xDD);
    }
    QCoro::Task<void> work(Gate& gate)
    {
        // Entered before the first suspension and kept in the coroutine's frame, so it covers the
        // writes after the await and ends when the body does. A QCoro task starts at once, so by
        // the time work() returns the scope is held and the gate has its waiter.
        const running_work::Scope running = running_work::enter(this);
        co_await gate.wait();
        // The answer is stored in the object: freed memory without its scope.
        std::fill(std::begin(bytes), std::end(bytes), 0x11);
        ++answers;
    }
    unsigned char bytes[64] = {};
    int answers = 0;
};

std::set<const void*> gLiveSources;

// Tracks its live objects as Worker does, to show that what a kept worker was built from is kept
// along with it.
struct Source : Notifier<int> {
    Source() { gLiveSources.insert(this); }
    ~Source() override { gLiveSources.erase(this); }
    void set(int v) { setState(v); }
};
const Provider<Source> sourceProvider{"source", [](Ref&) { return std::make_unique<Source>(); }};
const Provider<Worker> workerProvider{"worker",
                                      [](Ref& ref) { return std::make_unique<Worker>(ref.watch(sourceProvider).state()); },
                                      ProviderOptions{.autoDispose = true}};

class RunningWorkTest : public ::testing::Test
{
protected:
    ProviderContainer container;
    // Holds the auto-disposed worker between the steps of a test. It must stay below container,
    // which has to exist before the listen and be destroyed after the subscription.
    ProviderSubscription subscription = container.listen<Worker>(workerProvider, [](Worker&) {});
};

struct DropCase {
    const char* name;
    std::function<void(ProviderContainer&, ProviderSubscription&)> drop;
};

TEST_F(RunningWorkTest, AnInstanceDroppedWhileACallRunsInItStaysUntilTheCallEnds)
{
    const DropCase cases[] = {
        {"its watched state changes", [](ProviderContainer& c, ProviderSubscription&) { c.read(sourceProvider).set(1); }},
        {"it is invalidated", [](ProviderContainer& c, ProviderSubscription&) { c.invalidate(workerProvider); }},
        {"what it watches is invalidated", [](ProviderContainer& c, ProviderSubscription&) { c.invalidate(sourceProvider); }},
        {"its last subscription ends", [](ProviderContainer&, ProviderSubscription& s) { s.reset(); }},
    };
    for (const DropCase& drop : cases) {
        SCOPED_TRACE(drop.name);
        // One of the cases ends the subscription, so each round takes a fresh one and no case
        // depends on its place in the table.
        subscription = container.listen<Worker>(workerProvider, [](Worker&) {});
        Worker* old = &container.read(workerProvider);
        // When the source itself is invalidated, two sources live for a while: the new one and
        // this one, held by the kept worker.
        const Source* builtFrom = &container.read(sourceProvider);
        Gate gate;
        auto call = old->work(gate);
        drop.drop(container, subscription);
        // Stops the test on failure, since the steps below go on to use old.
        ASSERT_TRUE(gLive.count(old)) << "freed under the running call";
        EXPECT_TRUE(gLiveSources.count(builtFrom)) << "what it was built from stays with it";
        EXPECT_EQ(running_work::keptBy(container), 1u);
        // The order of the two checks matters: where the last subscription has ended, exists() is
        // false and the read, which would build a new worker, is skipped.
        EXPECT_TRUE(!container.exists(workerProvider) || &container.read(workerProvider) != old)
            << "the provider hands out a fresh instance";

        gate.open();
        EXPECT_EQ(old->answers, 1) << "the call ended in its own object";
        // A kept instance is freed through a posted event, not inside the resumed call. That is
        // why answers could still be read through old just above.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(running_work::keptBy(container), 0u) << "freed once the call ended";
        EXPECT_FALSE(gLive.count(old));
        EXPECT_EQ(gLiveSources.size(), 1u) << "a replaced source goes with the instance that kept it";
    }
}

TEST_F(RunningWorkTest, ManyRebuildsUnderLongCallsKeepOnlyWhatStillRuns)
{
    constexpr int kFlaps = 50;
    // Held by pointer so that the gates stay where they are while the vector grows; the suspended
    // calls refer to them by address.
    std::vector<std::unique_ptr<Gate>> gates;
    std::vector<QCoro::Task<void>> calls;
    // Starts at 1 because setting an equal state changes nothing, and the source begins at 0. The
    // states run 0, 1, -1, 2, -2 and so on, so each set replaces the worker.
    for (int i = 1; i <= kFlaps; ++i) {
        gates.push_back(std::make_unique<Gate>());
        calls.push_back(container.read(workerProvider).work(*gates.back()));
        container.read(sourceProvider).set(i);
        // A dropped instance without a call goes at once.
        container.read(sourceProvider).set(-i);
    }
    // Each round leaves one worker kept by its call, while the one built in between goes at once:
    // 50 kept and 1 current make 51.
    ASSERT_EQ(gLive.size(), std::size_t(kFlaps + 1)) << "one per running call, and the current one";
    EXPECT_EQ(running_work::keptBy(container), std::size_t(kFlaps));

    // Opens the even gates, 25 of 50. The other 25 workers and the current one remain, 26 in all,
    // so calls ending out of order free just their own worker.
    for (int i = 0; i < kFlaps; i += 2)
        gates[i]->open();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(gLive.size(), std::size_t(kFlaps / 2 + 1));
    for (int i = 1; i < kFlaps; i += 2)
        gates[i]->open();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(gLive.size(), 1u);
    EXPECT_EQ(running_work::keptBy(container), 0u);
}

TEST_F(RunningWorkTest, AnInstanceWithoutRunningCallsIsFreedAtOnce)
{
    Gate gate;
    auto call = container.read(workerProvider).work(gate);
    gate.open();
    // The call has already ended, so the replaced worker goes during this set. No posted events
    // are sent before the count, unlike for kept instances.
    container.read(sourceProvider).set(1);
    EXPECT_EQ(gLive.size(), 1u);
    EXPECT_EQ(running_work::keptBy(container), 0u);
}

TEST(RunningWorkEndTest, TheContainerEndFreesWhatItKeptForRunningCalls)
{
    Gate gate;
    // The task and its gate are declared outside the block, so the suspended coroutine is still
    // there after its container has gone.
    QCoro::Task<void> call;
    {
        ProviderContainer local;
        auto sub = local.listen<Worker>(workerProvider, [](Worker&) {});
        call = local.read(workerProvider).work(gate);
        local.read(sourceProvider).set(1);
        // The worker kept for the call and the one built when the source changed.
        ASSERT_EQ(gLive.size(), 2u);
    }
    EXPECT_EQ(gLive.size(), 0u) << "nothing outlives the container";
    // The waiter is gone with the container; its frame is dropped unresumed
    // (the task first lets go of it).
    call = QCoro::Task<void>();
    // The worker this call would write to is freed, so the frame must be destroyed and not
    // resumed. Destroying it still runs the destructors of its locals, among them the scope held
    // on the worker, here after the container's end.
    std::exchange(gate.waiter, {}).destroy();
    QCoreApplication::sendPostedEvents();
}

// --- What may watch what ---

struct Repository {
    bool online = false;
};

TEST(ProviderWatchRuleTest, OnlyANotifierMayWatchANotifier)
{
    // Repository is not a Notifier, so a rebuild caused by the counter would replace an object
    // that others may be using. The watch itself must throw, before r is returned.
    const Provider<Repository> watching{"watchingRepository", [](Ref& ref) {
                                            auto r = std::make_unique<Repository>();
                                            r->online = ref.watch(counterProvider).state() > 0;
                                            return r;
                                        }};
    const Provider<Repository> reading{"readingRepository", [](Ref& ref) {
                                           ref.read(counterProvider);
                                           return std::make_unique<Repository>();
                                       }};
    const Provider<Repository> onRepository{"onRepository", [&](Ref& ref) {
                                                ref.watch(reading);
                                                return std::make_unique<Repository>();
                                            }};
    ProviderContainer container; // ends before the providers above
    // A try block instead of EXPECT_THROW, because the message is checked too: it has to name both
    // the provider that watches and the notifier it watches.
    try {
        container.read(watching);
        ADD_FAILURE() << "a repository watched a notifier";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"watchingRepository\" watches the notifier \"counter\""), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(container.exists(watching));
    EXPECT_NO_THROW(container.read(onRepository)) << "work objects may watch work objects";
    EXPECT_NO_THROW(container.read(doubledProvider)) << "a notifier may watch a notifier";

    // The address is kept and compared after the counter changes, as a rebuilt Repository would
    // look the same by its contents.
    Repository& before = container.read(reading);
    container.read(counterProvider).increment();
    EXPECT_EQ(&container.read(reading), &before) << "a read never rebuilds";
}

// --- AsyncNotifier ---

QCoro::Task<int> delayed(int value, int ms, bool fail = false)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    // Suspends until the timer fires, so both the value and the failure arrive through the event
    // loop, after the caller has gone on.
    co_await timer;
    if (fail)
        throw std::runtime_error("server said no");
    co_return value;
}

TEST(AsyncNotifierTest, LoadGoesThroughLoadingToDataAndKeepsErrorsAsState)
{
    AsyncNotifier<int> notifier;
    EXPECT_TRUE(notifier.state().isLoading());
    QCoro::waitFor(notifier.load([] { return delayed(5, 1); }));
    ASSERT_TRUE(notifier.state().isData());
    EXPECT_EQ(notifier.state().value(), 5);

    // The exception does not come out of waitFor: load catches it and turns its text into the
    // error state. The value stays 5, from the load before, not the 0 passed here.
    QCoro::waitFor(notifier.load([] { return delayed(0, 1, true); }));
    EXPECT_TRUE(notifier.state().hasError());
    EXPECT_EQ(notifier.state().error(), QStringLiteral("server said no"));
    EXPECT_EQ(notifier.state().value(), 5) << "the previous value stays visible";
}

TEST(AsyncNotifierTest, OnlyTheLatestLoadWritesItsResult)
{
    AsyncNotifier<int> notifier;
    // Started first but finishing last, after about 30 ms against 1 ms. Its 1 arrives when the
    // newer load has already written 2, and has to be ignored.
    auto slow = notifier.load([] { return delayed(1, 30); });
    auto fast = notifier.load([] { return delayed(2, 1); });
    QCoro::waitFor(std::move(fast));
    // Waits for the overtaken load as well; without this the check could run before the late
    // result had its chance to overwrite the 2.
    QCoro::waitFor(std::move(slow));
    EXPECT_EQ(notifier.state().value(), 2);
}

QCoro::Task<int> delayedAndMarked(int value, int ms, bool* finished)
{
    // The flag is set after this await, so it shows that the load carried on past its suspension
    // and was not simply dropped.
    const int result = co_await delayed(value, ms);
    *finished = true;
    co_return result;
}

TEST(AsyncNotifierTest, ALoadFinishingAfterTheNotifierIsGoneWritesNothing)
{
    // The notifier lives in memory the test owns, so that a write through a
    // dangling pointer shows as changed bytes even without a sanitizer.
    alignas(AsyncNotifier<int>) unsigned char storage[sizeof(AsyncNotifier<int>)];
    auto* notifier = new (storage) AsyncNotifier<int>();
    bool finished = false;
    // The load starts at once and is suspended in its 10 ms wait when the notifier is destroyed
    // below.
    auto task = notifier->load([&finished] { return delayedAndMarked(1, 10, &finished); });
    notifier->~AsyncNotifier<int>();
    // Filled after the destructor has run, so the pattern is the last thing written here and a
    // changed byte can come only from the load that ends later.
    std::memset(storage, 0xA5, sizeof storage);

    QCoro::waitFor(std::move(task));
    EXPECT_TRUE(finished) << "the load ran to its end";
    EXPECT_TRUE(std::all_of(std::begin(storage), std::end(storage), [](unsigned char b) { return b == 0xA5; }))
        << "the finished load wrote into the destroyed notifier";
}

} // namespace
