/*
 * Merges what the network adapter reports and whether the server answers into one connection
 * state. Adapter news enters through setAdapter(), probe verdicts through probe() and the outcome
 * of ordinary calls through reportApiResult(); changes go out through publish() into
 * connectivityStateProvider, which the derived notifiers follow. A second path, serverAnswered(),
 * tells of a server that replies again after a failed exchange although the state did not change.
 * ReadAgainOnReturn turns both signals into one decision to read stale data again. The service can
 * go while a coroutine waits, so they check a QPointer on resuming.
 */
#include "core/connectivity/connectivity_service.h"

#include "core/logging/logger.h"
#include "core/providers/async_work.h"
#include "core/providers/provider_container.h"

ConnectivityService::ConnectivityService(ProviderContainer& container, Options options,
                                         std::shared_ptr<ServerProbe> probe)
    : container_(container), options_(std::move(options)), probe_(std::move(probe))
{
    // Single shot, as the next probe is timed from the end of the last one; a slow answer cannot
    // make them pile up.
    probeTimer_.setSingleShot(true);
    probeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&probeTimer_, &QTimer::timeout, this, [this] {
        // The pointer is a parameter and not a capture: a coroutine frame keeps its parameters,
        // while captures would die with the temporary lambda at the first suspension.
        calls_.start([](QPointer<ConnectivityService> self) -> QCoro::Task<void> {
            co_await self->probe();
            if (self && !self->stopped_)
                self->scheduleProbe();
        }(QPointer<ConnectivityService>(this)));
    });
    answersAgainTimer_.setSingleShot(true);
    connect(&answersAgainTimer_, &QTimer::timeout, this, [this] { tellAnswersAgain(); });
    // The probe asks the server over a transport of its own, which the end of
    // the container does not reach otherwise: it is stopped here, so that the
    // probe ends before the container does instead of up to its time-out later.
    async_work::add(this, {[this] {
                               // Stopping the timers is not enough: a probe under way resumes
                               // later, and without this flag it would schedule the next one.
                               stopped_ = true;
                               probeTimer_.stop();
                               answersAgainTimer_.stop();
                               if (probe_)
                                   probe_->stop();
                           },
                           [this] { return probing_; }});
    // Built while the container ends (an exchange that failed as the end
    // stopped it reported itself): the end has already stopped what it holds,
    // so a probe started now would outlive it.
    if (container_.lifetime().expired()) {
        stopped_ = true;
        return;
    }
    calls_.start(listen());
    scheduleProbe();
}

ConnectivityService::~ConnectivityService()
{
    // The callbacks registered in the constructor use `this`, so they have to go before the object
    // does.
    async_work::remove(this);
    probeTimer_.stop();
    if (changedConnection_)
        logger().warning(QStringLiteral("[ConnectivityService] Adapter subscription cancelled."));
    disconnect(changedConnection_);
    disconnect(failedConnection_);
}

bool ConnectivityService::isConnected() const
{
    // Judges the source state directly, so the answer is right even while a change is being
    // signalled and IsConnectedNotifier has not followed yet.
    return IsConnectedNotifier::connectedFor(container_.read(connectivityStateProvider).state());
}

// -1 means that no probe is scheduled, as after the stop or while the one the timer started is
// still running.
int ConnectivityService::nextProbeInMs() const { return probeTimer_.isActive() ? probeTimer_.remainingTime() : -1; }

QCoro::Task<void> ConnectivityService::listen()
{
    QPointer<ConnectivityService> self(this);
    logger().info(QStringLiteral("[ConnectivityService] Listening to network adapter changes."));
    // Drops earlier subscriptions, so that running this again does not handle each adapter change
    // twice.
    disconnect(changedConnection_);
    disconnect(failedConnection_);
    NetworkStatusSource* source = nullptr;
    try {
        source = &container_.read(connectivityInstanceProvider);
        source_ = source;
        const QList<ConnectivityResult> adapters = co_await source->checkConnectivity();
        if (!self)
            co_return;
        const ConnectivityResult primary = primaryKind(adapters);
        logger().info(QStringLiteral("[ConnectivityService] Initial check: ") + connectivityListText(adapters)
                      + QStringLiteral(" -> Primary: ") + connectivityResultName(primary));
        setAdapter(primary);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        logger().error(QStringLiteral("[ConnectivityService] Adapter check failed"), e);
        // A failed first check does not end the method: the subscription below still follows, and
        // a later adapter change replaces the error state.
        publishError(QString::fromUtf8(e.what()));
    }
    // Null when reading the provider itself threw: there is nothing to subscribe to.
    if (!source_)
        co_return;
    changedConnection_ = connect(source_, &NetworkStatusSource::changed, this, [this](const QList<ConnectivityResult>& list) {
        const ConnectivityResult primary = primaryKind(list);
        logger().info(QStringLiteral("[ConnectivityService] Stream update: ") + connectivityListText(list)
                      + QStringLiteral(" -> Primary: ") + connectivityResultName(primary));
        setAdapter(primary);
    });
    failedConnection_ = connect(source_, &NetworkStatusSource::failed, this, [this](const QString& error) {
        logger().error(QStringLiteral("[ConnectivityService] Adapter stream failed"), error);
        publishError(error);
    });
}

void ConnectivityService::setAdapter(ConnectivityResult kind)
{
    adapter_ = kind;
    publish();
    startProbe();
}

void ConnectivityService::publish()
{
    // An unreachable server is published as no connection, while adapter_ keeps the real kind.
    // With wifi and reachable_ false the state is none; once a probe succeeds it is wifi again
    // without new adapter news.
    container_.read(connectivityStateProvider)
        .set(ConnectivityState::data(reachable_ ? adapter_ : ConnectivityResult::none));
    Q_EMIT changed();
}

void ConnectivityService::publishError(const QString& error)
{
    // An error state counts as not connected. adapter_ and reachable_ stay untouched, so the next
    // publish() restores the state from them.
    container_.read(connectivityStateProvider).set(ConnectivityState::error(error));
    Q_EMIT changed();
}

void ConnectivityService::scheduleProbe()
{
    probeTimer_.stop();
    probeTimer_.start(reachable_ ? options_.reachableInterval : options_.unreachableInterval);
}

QCoro::Task<void> ConnectivityService::probe()
{
    // Without a usable adapter there is nothing to ask, and probing_ keeps two probes from
    // overlapping. The timer's handler schedules the next round after this early return too.
    if (stopped_ || probing_ || adapter_ == ConnectivityResult::none || adapter_ == ConnectivityResult::bluetooth)
        co_return;
    QPointer<ConnectivityService> self(this);
    probing_ = true;
    // Copied before the wait, since reportApiResult() can turn ping mode on meanwhile; a head
    // request already under way must not end it.
    const bool ping = pingMode_;
    bool verdict = false;
    // The probe stays alive with this frame should the service go meanwhile.
    const std::shared_ptr<ServerProbe> prober = probe_;
    // With no prober the verdict stays false, the same as for a probe that throws.
    if (prober) {
        const ServerProbe::Kind kind = ping ? ServerProbe::Kind::ping : ServerProbe::Kind::head;
        try {
            verdict = co_await prober->reach(kind);
        } catch (const std::exception&) {
            verdict = false;
        }
    }
    if (!self)
        co_return;
    // Cleared before the test of stopped_, because the callback given to async_work reports from
    // it whether a probe is still running.
    probing_ = false;
    if (stopped_)
        co_return;
    if (ping && verdict) {
        pingMode_ = false;
        apiFailures_ = 0;
    }
    if (verdict != reachable_) {
        logger().info(QStringLiteral("[ConnectivityService] Server reachable: ")
                      + (verdict ? QStringLiteral("true") : QStringLiteral("false")));
        reachable_ = verdict;
        // The connection's return is heard by every screen: nothing more to tell.
        if (reachable_)
            answerMissed_ = false;
        publish();
        scheduleProbe();
    } else if (verdict) {
        // The verdict is "reachable" as before, so no state change will wake the screens; a missed
        // answer has to be told separately.
        serverAnswered();
    }
}

// Marks a failed exchange without counting it towards the failures that make the server
// unreachable.
void ConnectivityService::reportAnswerMissed() { answerMissed_ = true; }

void ConnectivityService::serverAnswered()
{
    // A running timer already stands for the next telling, so further answers add nothing to it.
    if (!answerMissed_ || !reachable_ || answersAgainTimer_.isActive())
        return;
    const auto spacing = options_.answersAgainSpacing.count();
    // Before the first telling the clock is not valid and the full spacing is assumed, so that one
    // goes out at once. Later, with a spacing of 30000 ms and 12000 ms gone by, the timer waits
    // the remaining 18000.
    const qint64 since = sinceAnswersAgain_.isValid() ? sinceAnswersAgain_.elapsed() : spacing;
    if (since >= spacing)
        tellAnswersAgain();
    else
        answersAgainTimer_.start(int(spacing - since));
}

void ConnectivityService::tellAnswersAgain()
{
    // Tested again because the connection may have dropped while the timer ran. answerMissed_ then
    // stays set, and a later answer gets another try.
    if (!answerMissed_ || !reachable_ || !isConnected())
        return;
    answerMissed_ = false;
    sinceAnswersAgain_.start();
    logger().info(QStringLiteral("[ConnectivityService] The server answers again after a failed exchange."));
    ValueNotifier<quint64>& told = container_.read(serverAnswersAgainProvider);
    // A counter gives a new value with each telling, 4 becoming 5, where a flag would stay at
    // true.
    told.set(told.state() + 1);
}

void ConnectivityService::reportApiResult(bool failed)
{
    if (!failed) {
        // A success ends the run of failures but not ping mode, which only a successful ping in
        // probe() ends.
        apiFailures_ = 0;
        serverAnswered();
        return;
    }
    answerMissed_ = true;
    ++apiFailures_;
    // Two failures change nothing and the third switches; a success in between starts the count
    // again. The test of pingMode_ keeps the fourth from publishing once more.
    if (apiFailures_ >= 3 && !pingMode_) {
        logger().warning(QStringLiteral("[ConnectivityService] %1 server failures in a row; the server counts as "
                                        "unreachable until a ping succeeds.")
                             .arg(apiFailures_));
        pingMode_ = true;
        reachable_ = false;
        publish();
        // The pending probe was timed for a reachable server; this restarts the timer with the
        // other interval.
        scheduleProbe();
    }
}

ConnectivityNotifier::ConnectivityNotifier(ConnectivityStateNotifier& source) : Notifier<ConnectivityState>(source.state())
{
    connect(&source, &NotifierBase::changed, this, [this, &source] { setState(source.state()); });
}

IsConnectedNotifier::IsConnectedNotifier(ConnectivityStateNotifier& source) : Notifier<bool>(connectedFor(source.state()))
{
    connect(&source, &NotifierBase::changed, this, [this, &source] { setState(connectedFor(source.state())); });
}

bool IsConnectedNotifier::connectedFor(const ConnectivityState& state)
{
    // A state that is loading or failed holds no adapter and counts as offline.
    if (!state.isData())
        return false;
    const ConnectivityResult r = state.value();
    // Bluetooth alone is no way to the server; probe() leaves it out by the same rule.
    return r != ConnectivityResult::none && r != ConnectivityResult::bluetooth;
}

void whenConnectionReturns(ProviderContainer& container, QObject* owner, std::function<void()> returned)
{
    container.listen<IsConnectedNotifier>(isConnectedProvider, owner, [returned = std::move(returned)](IsConnectedNotifier& n) {
        // Going offline is a change too and is passed over here.
        if (n.value())
            returned();
    });
}

// As a child of `owner` this object is deleted with it, and its own subscriptions name it as their
// owner. `busy` may be empty, which means never busy; `stale` and `read` are called unchecked and
// must be set.
ReadAgainOnReturn::ReadAgainOnReturn(ProviderContainer& container, QObject* owner, std::function<bool()> stale,
                                     std::function<bool()> busy, std::function<void()> read)
    : QObject(owner), stale_(std::move(stale)), busy_(std::move(busy)), read_(std::move(read))
{
    whenConnectionReturns(container, this, [this] { returned("The connection is back"); });
    container.listen<ValueNotifier<quint64>>(serverAnswersAgainProvider, this, [this](ValueNotifier<quint64>&) {
        returned("The server answers again");
    });
}

void ReadAgainOnReturn::returned(const char* what)
{
    // On the next turn: every notifier of the connection (the state the
    // repositories read as they are called) has its new value by then.
    QTimer::singleShot(0, this, [this, what] { judgeReturn(what); });
}

void ReadAgainOnReturn::judgeReturn(const char* what)
{
    // The read under way may have begun before the return and still fail, so the judgement waits
    // for readEnded().
    if (busy_ && busy_()) {
        judgeWhenEnded_ = true;
        return;
    }
    if (stale_()) {
        logger().info(QStringLiteral("[ConnectivityService] %1: %2 reads again.")
                          .arg(QLatin1String(what))
                          .arg(parent() && !parent()->objectName().isEmpty() ? parent()->objectName()
                                                                              : QStringLiteral("a screen")));
        read_();
    }
}

// The owner has to call this when its read ends, or a postponed judgement stays open. If another
// read has begun by then, it waits for that one.
void ReadAgainOnReturn::readEnded()
{
    if (!judgeWhenEnded_ || (busy_ && busy_()))
        return;
    judgeWhenEnded_ = false;
    // Asked now and not at the return: the read that just ended may have brought the data, and
    // then no second one is needed.
    if (stale_())
        read_();
}

ReadAgainOnReturn* readAgainWhenConnectionReturns(ProviderContainer& container, QObject* owner,
                                                   std::function<bool()> stale, std::function<bool()> busy,
                                                   std::function<void()> read)
{
    // `owner` holds the object, so the caller must not delete it; the pointer is there for calling
    // readEnded().
    return new ReadAgainOnReturn(container, owner, std::move(stale), std::move(busy), std::move(read));
}

const Provider<ConnectivityStateNotifier> connectivityStateProvider{
    QStringLiteral("connectivityState"), [](Ref&) { return std::make_unique<ConnectivityStateNotifier>(); }};

const Provider<ValueNotifier<quint64>> serverAnswersAgainProvider{
    QStringLiteral("serverAnswersAgain"), [](Ref&) { return std::make_unique<ValueNotifier<quint64>>(0); }};

const Provider<ConnectivityNotifier> connectivityProvider{
    QStringLiteral("connectivity"),
    [](Ref& ref) { return std::make_unique<ConnectivityNotifier>(ref.read(connectivityStateProvider)); }};

// Built on the same source as connectivityProvider, not on that provider, so neither of the two
// depends on the other.
const Provider<IsConnectedNotifier> isConnectedProvider{
    QStringLiteral("isConnected"),
    [](Ref& ref) { return std::make_unique<IsConnectedNotifier>(ref.read(connectivityStateProvider)); }};

const Provider<NetworkStatusSource> connectivityInstanceProvider{
    QStringLiteral("connectivityInstance"), [](Ref&) { return std::make_unique<QtNetworkStatusSource>(); }};

const Provider<ValueNotifier<bool>> isTouchModeProvider{
    QStringLiteral("isTouchMode"), [](Ref&) { return std::make_unique<ValueNotifier<bool>>(false); }};

#include "moc_connectivity_service.cpp"
