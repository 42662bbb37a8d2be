#include "core/providers/async_work.h"
#include "core/providers/provider_container.h"

#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

struct Counter : Notifier<int> {
    void increment() { setState(state() + 1); }
    void set(int v) { setState(v); }
};

int gBuildsOfDoubled = 0;
int gDisposedScreens = 0;

const Provider<Counter> counterProvider{"counter", [](Ref&) { return std::make_unique<Counter>(); }};

const Provider<int> doubledProvider{"doubled", [](Ref& ref) {
                                        ++gBuildsOfDoubled;
                                        return std::make_unique<int>(ref.watch(counterProvider).state() * 2);
                                    }};

int gBuildsOfPeek = 0;
const Provider<int> peekProvider{"peek", [](Ref& ref) {
                                     ++gBuildsOfPeek;
                                     return std::make_unique<int>(ref.read(counterProvider).state());
                                 }};

struct ScreenState {
    int value = 0;
};
const Provider<ScreenState> screenProvider{"screen",
                                           [](Ref& ref) {
                                               ref.onDispose([] { ++gDisposedScreens; });
                                               return std::make_unique<ScreenState>();
                                           },
                                           ProviderOptions{.autoDispose = true}};

const ProviderFamily<QString, int> labelFamily{"label", [](Ref&, const int& id) {
                                                   return std::make_unique<QString>(QStringLiteral("item-%1").arg(id));
                                               }};

class ProviderContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gBuildsOfDoubled = 0;
        gBuildsOfPeek = 0;
        gDisposedScreens = 0;
    }
    ProviderContainer container;
};

TEST_F(ProviderContainerTest, BuildsLazilyOnceAndKeepsTheInstance)
{
    EXPECT_FALSE(container.exists(doubledProvider));
    int& first = container.read(doubledProvider);
    int& second = container.read(doubledProvider);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(gBuildsOfDoubled, 1);
}

TEST_F(ProviderContainerTest, WatchedNotifierChangeRebuildsDependentButReadDoesNot)
{
    EXPECT_EQ(container.read(doubledProvider), 0);
    EXPECT_EQ(container.read(peekProvider), 0);
    container.read(counterProvider).set(21);
    EXPECT_EQ(container.read(doubledProvider), 42);
    EXPECT_EQ(gBuildsOfDoubled, 2);
    EXPECT_EQ(container.read(peekProvider), 0) << "a read() dependency must not rebuild";
    EXPECT_EQ(gBuildsOfPeek, 1);
}

TEST_F(ProviderContainerTest, InvalidatingADependencyCascadesAndListenersSeeTheNewInstance)
{
    container.read(counterProvider).set(5);
    std::vector<int> seen;
    auto sub = container.listen<int>(doubledProvider, [&](int& v) { seen.push_back(v); });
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
        auto sub = container.listen<Counter>(counterProvider, [&](Counter& c) { seen.push_back(c.state()); });
        container.read(counterProvider).increment();
        container.read(counterProvider).set(1); // equal state: no change
        container.read(counterProvider).increment();
    }
    container.read(counterProvider).increment();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(ProviderContainerTest, RefreshRebuildsOnDemand)
{
    container.read(doubledProvider);
    container.refresh(doubledProvider);
    EXPECT_EQ(gBuildsOfDoubled, 2);
}

TEST_F(ProviderContainerTest, FamilyMembersAreKeptApart)
{
    EXPECT_EQ(container.read(labelFamily(1)), QStringLiteral("item-1"));
    EXPECT_EQ(container.read(labelFamily(2)), QStringLiteral("item-2"));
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
        container.keepAlive(screenProvider, &owner);
        container.read(screenProvider).value = 7;
        first.reset();
        EXPECT_TRUE(container.exists(screenProvider)) << "the owner still holds it";
    }
    EXPECT_FALSE(container.exists(screenProvider));
    EXPECT_EQ(gDisposedScreens, 1);
    EXPECT_EQ(container.read(screenProvider).value, 0) << "a new instance after disposal";
}

TEST_F(ProviderContainerTest, AutoDisposeDependencyLivesAsLongAsItsDependent)
{
    const Provider<int> user{"user", [](Ref& ref) { return std::make_unique<int>(ref.watch(screenProvider).value); }};
    {
        auto sub = container.listen<int>(user, [](int&) {});
        EXPECT_TRUE(container.exists(screenProvider));
        container.invalidate(user);
        EXPECT_TRUE(container.exists(screenProvider)) << "rebuilt dependent re-watches it";
        EXPECT_EQ(gDisposedScreens, 0);
    }
    container.invalidate(user);
    EXPECT_FALSE(container.exists(screenProvider));
    EXPECT_EQ(gDisposedScreens, 1);
}

TEST_F(ProviderContainerTest, OverridesReplaceTheBuild)
{
    auto fake = std::make_unique<Counter>();
    fake->set(10);
    container.overrideWith(counterProvider, std::move(fake));
    EXPECT_EQ(container.read(doubledProvider), 20);
    container.overrideWithBuild<int>(doubledProvider, [](Ref&) { return std::make_unique<int>(-1); });
    EXPECT_EQ(container.read(doubledProvider), -1);
}

TEST_F(ProviderContainerTest, BuildFailurePropagatesAndLeavesNoHalfInstance)
{
    int attempts = 0;
    const Provider<int> flaky{"flaky", [&](Ref& ref) -> std::unique_ptr<int> {
                                  ref.watch(counterProvider);
                                  if (++attempts == 1)
                                      throw std::runtime_error("boom");
                                  return std::make_unique<int>(1);
                              }};
    EXPECT_THROW(container.read(flaky), std::runtime_error);
    EXPECT_FALSE(container.exists(flaky));
    EXPECT_EQ(container.read(flaky), 1);
}

TEST_F(ProviderContainerTest, CircularDependencyIsReported)
{
    // A provider that reads itself while building.
    const Provider<int>* selfRef = nullptr;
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
                                return std::make_unique<int>(ref.watch(base) + 1);
                            }};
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
    QTimer::singleShot(20, &context, [&] {
        order.push_back(QStringLiteral("work ended, stopped=") + QString::number(work.stopped));
        work.pending = false;
    });
    QObject::connect(&async_work::ending(*local), &NotifierBase::changed, &context,
                     [&] { order.push_back(QStringLiteral("ending")); });
    local.reset();
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("ending"), QStringLiteral("work ended, stopped=1"),
                                           QStringLiteral("disposed")}));
}

// --- AsyncNotifier ---

QCoro::Task<int> delayed(int value, int ms, bool fail = false)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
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

    QCoro::waitFor(notifier.load([] { return delayed(0, 1, true); }));
    EXPECT_TRUE(notifier.state().hasError());
    EXPECT_EQ(notifier.state().error(), QStringLiteral("server said no"));
    EXPECT_EQ(notifier.state().value(), 5) << "the previous value stays visible";
}

TEST(AsyncNotifierTest, OnlyTheLatestLoadWritesItsResult)
{
    AsyncNotifier<int> notifier;
    auto slow = notifier.load([] { return delayed(1, 30); });
    auto fast = notifier.load([] { return delayed(2, 1); });
    QCoro::waitFor(std::move(fast));
    QCoro::waitFor(std::move(slow));
    EXPECT_EQ(notifier.state().value(), 2);
}

QCoro::Task<int> delayedAndMarked(int value, int ms, bool* finished)
{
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
    auto task = notifier->load([&finished] { return delayedAndMarked(1, 10, &finished); });
    notifier->~AsyncNotifier<int>();
    std::memset(storage, 0xA5, sizeof storage);

    QCoro::waitFor(std::move(task));
    EXPECT_TRUE(finished) << "the load ran to its end";
    EXPECT_TRUE(std::all_of(std::begin(storage), std::end(storage), [](unsigned char b) { return b == 0xA5; }))
        << "the finished load wrote into the destroyed notifier";
}

} // namespace
