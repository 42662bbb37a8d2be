#pragma once

#include "sandbox_server/fault_switches.h"
#include "sandbox_server/sandbox_options.h"
#include "sandbox_server/server_stats.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace sandbox {

class Resource;
class SandboxContext;
class SandboxDatabase;

// The local stand-in for the business server: speaks its API over HTTP or HTTPS
// on a loopback port, from its own seeded SQLite file, on a background thread.
//
//   SandboxServer server({.dataDir = dir, .clientSecret = "s3cret"});
//   server.start();                   // throws std::runtime_error when it cannot
//   client.setBaseUrl(server.baseUrl());
//   server.addFault(FaultRule::fail(503, 2, "/business-details"));
//   ...
//   server.stats().requestCount("/business-details");
//
// Control endpoints (no signature, no token; loopback only):
//   GET "/__sandbox/faults", POST "/__sandbox/faults" with a JSON body, DELETE "/__sandbox/faults";
//   GET "/__sandbox/stats", DELETE "/__sandbox/stats".
class SandboxServer
{
public:
    explicit SandboxServer(SandboxOptions options);
    ~SandboxServer();

    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    // Opens (and on first use seeds) the database, binds the port and starts
    // serving; returns once requests are accepted. Throws std::runtime_error
    // when the options are unusable, the certificate does not load or the port
    // cannot be bound.
    void start();
    // Stops serving and closes every open connection; returns when the server
    // thread has ended. Safe to call twice.
    void stop();
    bool isRunning() const;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    std::string baseUrl() const;
    const SandboxOptions& options() const { return options_; }

    // Fault switches.
    void addFault(FaultRule rule);
    void clearFaults();
    FaultSwitches& faults();
    // Every access token issued so far is expired from now on (refresh tokens stay valid).
    void expireAllTokens();
    // Moves the token clock forward, so tokens run out without waiting.
    void advanceClock(std::int64_t seconds);

    ServerStats& stats();
    SandboxDatabase& database();

private:
    void installHandlers();

    SandboxOptions options_;
    // Every resource's tables, rows, start-up work and routes (declaredResources()).
    std::vector<Resource> resources_;
    std::unique_ptr<SandboxContext> ctx_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
};

} // namespace sandbox
