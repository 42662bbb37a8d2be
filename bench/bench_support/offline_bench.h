#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>

class ProviderContainer;

namespace offline_bench {

// A container for a screen benchmark without a server: a configuration that
// points nowhere, no connection, an in-memory read cache, a fresh local
// database at `databasePath` and the user's rights as the start-up fills them.
void prepareContainer(ProviderContainer& container, const QString& databasePath);

// A benchmark program's headless widget application (offscreen unless
// QT_QPA_PLATFORM says otherwise), with test paths and a logger writing to a
// folder of its own; made first in main, it lives as long as the program.
class HeadlessProgram
{
public:
    HeadlessProgram(int& argc, char** argv);
    ~HeadlessProgram();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The benchmark program's main: a headless widget application with its
// logger, then every registered benchmark.
int run(int argc, char** argv);

// A container signed in to a sandbox server at `url` as the demo
// administrator (client 1 with `secret`), online, over a fresh local
// database at `databasePath`. Exits the program when the sign-in fails.
void signInToSandbox(ProviderContainer& container, const QString& url, const QString& secret, const QString& databasePath);

// The benchmark's fixture, made on first use and deleted with the
// application, before the toolkit it holds widgets, timers and threads of
// goes: a function-static fixture would be destroyed after main returned.
template <class T>
T& untilExit()
{
    static T* made = [] {
        auto* fixture = new T;
        qAddPostRoutine([] { delete made; });
        return fixture;
    }();
    return *made;
}

// Waits for a task; a failed one stops the program with its message
// (QCoro's wait would never return).
template <class T>
QCoro::Task<T> orAbort(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark task failed: %s\n", e.what());
        std::abort();
    }
}

template <class T>
T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(orAbort(std::move(task)));
}

} // namespace offline_bench
