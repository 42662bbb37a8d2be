#pragma once

#include <QString>

class ProviderContainer;

namespace offline_bench {

// A container for a screen benchmark without a server: a configuration that
// points nowhere, no connection, an in-memory read cache and a fresh local
// database at `databasePath`.
void prepareContainer(ProviderContainer& container, const QString& databasePath);

// The benchmark program's main: a headless widget application with its
// logger, then every registered benchmark.
int run(int argc, char** argv);

} // namespace offline_bench
