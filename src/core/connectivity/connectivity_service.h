#pragma once

#include "core/providers/async_value.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "core/connectivity/network_status_source.h"
#include "core/connectivity/server_probe.h"

#include <QCoroTask>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <memory>

class ProviderContainer;

using ConnectivityState = AsyncValue<ConnectivityResult>;

// The published connectivity result: loading until the platform first answers,
// then the adapter kind while the server is reachable and none while it is not.
class ConnectivityStateNotifier : public ValueNotifier<ConnectivityState>
{
public:
    ConnectivityStateNotifier() : ValueNotifier<ConnectivityState>(ConnectivityState::loading()) {}
};

// Decides whether the business server can be reached, from the platform's
// adapter status, its own probes (HEAD "/favicon.ico", or GET
// "/desktopapi/api/ping" after repeated API failures) and the API results that
// ServerHealth reports. At most one probe runs at a time.
class ConnectivityService : public NotifierBase
{
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds reachableInterval{20000};
        std::chrono::milliseconds unreachableInterval{8000};
        // The least time between two tellings that the server answers again
        // (serverAnswersAgainProvider): a screen whose read keeps failing while
        // its other reads succeed is not read again in a loop.
        std::chrono::milliseconds answersAgainSpacing{5000};
    };

    // Starts listening to the platform and schedules the first probe, which
    // asks the server through `probe`.
    ConnectivityService(ProviderContainer& container, Options options, std::shared_ptr<ServerProbe> probe);
    ~ConnectivityService() override;

    // The published result is an adapter kind other than none and bluetooth.
    bool isConnected() const;
    bool reachable() const { return reachable_; }
    bool pingMode() const { return pingMode_; }
    int apiFailureCount() const { return apiFailures_; }
    ConnectivityResult adapter() const { return adapter_; }
    bool probing() const { return probing_; }
    // Milliseconds until the next scheduled probe, -1 when none is scheduled.
    int nextProbeInMs() const;

    // After an API exchange: `failed` for a server failure.
    void reportApiResult(bool failed);
    // An API exchange that got no answer of the server (a connection refused
    // or cut, a time-out, a gateway's 502-504) while the program may still
    // count the server reachable: what failed or fell back on its copy then
    // is told of the server's next answer (serverAnswersAgainProvider).
    void reportAnswerMissed();
    // Asks the server now (skipped while another probe runs or without adapter).
    QCoro::Task<void> probe();
    // probe(), held until it ends; the end of the container stops it.
    void startProbe() { calls_.start(probe()); }


private:
    QCoro::Task<void> listen();
    void setAdapter(ConnectivityResult kind);
    void publish();
    void publishError(const QString& error);
    void scheduleProbe();
    // The server answered (an API exchange or a probe) while it counts reachable.
    void serverAnswered();
    void tellAnswersAgain();

    ProviderContainer& container_;
    Options options_;
    std::shared_ptr<ServerProbe> probe_;
    ConnectivityResult adapter_ = ConnectivityResult::none;
    bool reachable_ = true;
    bool probing_ = false;
    bool pingMode_ = false;
    int apiFailures_ = 0;
    // An exchange failed or got no answer since the server last answered.
    bool answerMissed_ = false;
    QTimer probeTimer_;
    QTimer answersAgainTimer_;
    QElapsedTimer sinceAnswersAgain_;
    QPointer<NetworkStatusSource> source_;
    QMetaObject::Connection changedConnection_;
    QMetaObject::Connection failedConnection_;
    // The container ends: no probe starts, and the one under way publishes nothing.
    bool stopped_ = false;
    // The probes and the adapters' first read it started, held until they end.
    TaskScope calls_;
};

// Written only by ConnectivityService.
extern const Provider<ConnectivityStateNotifier> connectivityStateProvider;

// Counts the times the server answered again after an exchange had failed or
// got no answer while the program still counted the server reachable: no
// return of the connection is heard then, since it never went. Written only by
// ConnectivityService, at most once per its `answersAgainSpacing`.
extern const Provider<ValueNotifier<quint64>> serverAnswersAgainProvider;

// The connectivity result as an asynchronous value (mirrors the state provider).
class ConnectivityNotifier : public Notifier<ConnectivityState>
{
public:
    explicit ConnectivityNotifier(ConnectivityStateNotifier& source);
};

// True when the result is present and neither none nor bluetooth. Listeners
// hear only of changes of the bool.
class IsConnectedNotifier : public Notifier<bool>
{
public:
    explicit IsConnectedNotifier(ConnectivityStateNotifier& source);
    bool value() const { return state(); }
    static bool connectedFor(const ConnectivityState& state);
};

extern const Provider<ConnectivityNotifier> connectivityProvider;

extern const Provider<IsConnectedNotifier> isConnectedProvider;

// Calls `returned` each time the connection comes back while `owner` lives:
// what read the server in a flap and fell back (a list on its offline copy,
// an out-of-reach mark) asks again at once, without waiting for a timer.
void whenConnectionReturns(ProviderContainer& container, QObject* owner, std::function<void()> returned);

// The one hook of every screen that reads the server (a list, a report, a
// panel): when the connection comes back, or the server answers again after a
// failed exchange while the program counted itself online all along, a screen
// whose last read failed or shows an offline copy (`stale`) reads again at
// once (`read`), without a press of Refresh. A read still running at the return (`busy`) may end on
// the copy or a failure too: the screen says when its reads end
// (readEnded) and such a one is read again then. Lives as long as `owner`.
class ReadAgainOnReturn : public QObject
{
public:
    ReadAgainOnReturn(ProviderContainer& container, QObject* owner, std::function<bool()> stale,
                      std::function<bool()> busy, std::function<void()> read);
    // A read of the screen ended.
    void readEnded();

private:
    void returned(const char* what);
    void judgeReturn(const char* what);

    std::function<bool()> stale_;
    std::function<bool()> busy_;
    std::function<void()> read_;
    bool judgeWhenEnded_ = false;
};
ReadAgainOnReturn* readAgainWhenConnectionReturns(ProviderContainer& container, QObject* owner,
                                                   std::function<bool()> stale, std::function<bool()> busy,
                                                   std::function<void()> read);

// The single platform network-status object.
extern const Provider<NetworkStatusSource> connectivityInstanceProvider;

// connectivityServiceProvider (creating the service starts it) lives with the
// HTTP layer in core/http/connectivity_probe.h, which owns the probe's
// transport: reading the state above needs no HTTP stack.

// Set by the application root on every pointer press: true for a touch screen.
extern const Provider<ValueNotifier<bool>> isTouchModeProvider;
