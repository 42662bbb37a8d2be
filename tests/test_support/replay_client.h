#pragma once
// What the client processes share that a reliability test starts, kills and
// starts again: a provider container pointed at a sandbox server, the demo
// administrator's sign-in, the replay handlers of a registry without its
// downloads, and the run of one coroutine as the whole process.

#include "core/connectivity/connectivity_service.h"
#include "core/database/app_database.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_registry.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;

namespace replay_client {

struct Setup {
    QString baseUrl;
    QString secret;
    std::unique_ptr<AppDatabase> database;
    // What the network reports; ethernet: the sandbox can be reached.
    ConnectivityResult reach = ConnectivityResult::ethernet;
    // A sandbox that drops or delays calls: the connectivity service probes
    // it twice a second and the API client gives up on a call after 1 s.
    bool faultyServer = true;
};

// The container of a client process: the configuration, the database, a
// read cache in memory, the network as `setup.reach` says, the replay
// handlers of `handlers` and nothing else.
void configure(ProviderContainer& container, Setup setup, const SyncRegistry& handlers);

// The handlers of `all` that replay queued operations; no download step.
SyncRegistry replayHandlers(const SyncRegistry& all);

// Signs in as the demo administrator and keeps the tokens; tried `attempts`
// times, 100 ms apart; the last failure is thrown.
QCoro::Task<void> signIn(ProviderContainer& container, QString secret, int attempts = 1);

// Sync passes asked for until no operation is open (0), at most `passes`
// of them `pauseMs` apart (2: some are left); with `resetFailed` the failed
// ones get new chances before each pass, as the watchdog gives them.
QCoro::Task<int> drain(ProviderContainer& container, int passes, int pauseMs, bool resetFailed);

QCoro::Task<void> pause(int ms);

// Runs `body` once the event loop runs; its result is the process's exit code.
int run(QCoreApplication& app, std::function<QCoro::Task<int>()> body);

} // namespace replay_client
