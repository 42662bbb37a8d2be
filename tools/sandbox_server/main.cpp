// The sandbox server as a program, for scripts/run and manual tries.
//
//   sandbox_server --data DIR [--port 0|N] [--client-id ID] [--client-secret S]
//                  [--https [--cert FILE --key FILE]] [--token-lifetime SECONDS]
//                  [--refresh-lifetime SECONDS] [--max-skew SECONDS] [--workflow-sales N]
//                  [--catalogue N]
//
// "--workflow-sales" adds N demo sales for the sales lists at the first start (default 3000).
// "--catalogue" fills the first business's catalogue up to N generated products at
// both locations (for trying a large shop; the seeded demo products count too).
//
// The client secret may come from the environment instead ("SANDBOX_CLIENT_SECRET",
// and "SANDBOX_CLIENT_ID" for the id), which keeps it out of the process list.
// "--https" without "--cert"/"--key" makes a throw-away authority and certificate
// in DIR/tls and prints "SANDBOX_CA <path of ca.pem>" for the client to trust.
// Once listening it prints "SANDBOX_PORT <port>" on a line of its own; it runs
// until SIGINT or SIGTERM.

#include "sandbox_server/routes/products.h"
#include "sandbox_server/routes/sells_workflow.h"
#include "sandbox_server/sandbox_database.h"
#include "sandbox_server/sandbox_server.h"
#include "sandbox_server/test_certificates.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

void usage()
{
    std::cerr << "usage: sandbox_server --data DIR [--port 0|N] [--client-id ID] [--client-secret S]\n"
                 "                      [--https [--cert FILE --key FILE]] [--token-lifetime SECONDS]\n"
                 "                      [--refresh-lifetime SECONDS] [--max-skew SECONDS] [--workflow-sales N]\n"
                 "                      [--catalogue N]\n"
                 "  the secret may also come from SANDBOX_CLIENT_SECRET, the id from SANDBOX_CLIENT_ID\n";
}

std::optional<int> number(const char* text, int min, int max)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < min || value > max)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

int main(int argc, char** argv)
{
    sandbox::SandboxOptions options;
    if (const char* id = std::getenv("SANDBOX_CLIENT_ID"))
        options.clientId = id;
    if (const char* secret = std::getenv("SANDBOX_CLIENT_SECRET"))
        options.clientSecret = secret;
    bool https = false;
    int workflowSales = 3000;
    int catalogue = 0;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto intValue = [&](int min, int max) -> std::optional<int> {
            if (!hasValue)
                return std::nullopt;
            return number(argv[++i], min, max);
        };
        if (arg == "--https") {
            https = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!hasValue) {
            std::cerr << "sandbox_server: " << arg << " needs a value\n";
            usage();
            return 2;
        } else if (arg == "--data") {
            options.dataDir = argv[++i];
        } else if (arg == "--client-id") {
            options.clientId = argv[++i];
        } else if (arg == "--client-secret") {
            options.clientSecret = argv[++i];
        } else if (arg == "--cert") {
            options.certFile = argv[++i];
        } else if (arg == "--key") {
            options.keyFile = argv[++i];
        } else if (arg == "--workflow-sales") {
            const auto value = intValue(0, 200000);
            if (!value) {
                std::cerr << "sandbox_server: --workflow-sales needs a whole number in range\n";
                return 2;
            }
            workflowSales = *value;
        } else if (arg == "--catalogue") {
            const auto value = intValue(0, 1000000);
            if (!value) {
                std::cerr << "sandbox_server: --catalogue needs a whole number in range\n";
                return 2;
            }
            catalogue = *value;
        } else if (arg == "--port" || arg == "--token-lifetime" || arg == "--refresh-lifetime" || arg == "--max-skew") {
            const auto value = arg == "--port" ? intValue(0, 65535) : intValue(0, 100000000);
            if (!value) {
                std::cerr << "sandbox_server: " << arg << " needs a whole number in range\n";
                return 2;
            }
            if (arg == "--port")
                options.port = *value;
            else if (arg == "--token-lifetime")
                options.accessTokenLifetimeSeconds = *value;
            else if (arg == "--refresh-lifetime")
                options.refreshTokenLifetimeSeconds = *value;
            else
                options.signatureMaxSkewSeconds = *value;
        } else {
            std::cerr << "sandbox_server: unknown option " << arg << "\n";
            usage();
            return 2;
        }
    }

    if (options.dataDir.empty() || options.clientSecret.empty()) {
        std::cerr << "sandbox_server: --data and a client secret are required\n";
        usage();
        return 2;
    }

    try {
        if (https && options.certFile.empty() && options.keyFile.empty()) {
            const auto files = sandbox::makeTestCertificates((std::filesystem::path(options.dataDir) / "tls").string());
            options.certFile = files.certFile;
            options.keyFile = files.keyFile;
            std::cout << "SANDBOX_CA " << files.caFile << std::endl;
        } else if (!https && (!options.certFile.empty() || !options.keyFile.empty())) {
            std::cerr << "sandbox_server: --cert and --key need --https\n";
            return 2;
        }

        // The server threads inherit this mask, so only sigwait below sees the signals.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

        sandbox::SandboxServer server(options);
        server.start();
        // The store opens with the server; the demo sales go in before the
        // port is announced, so no client sees a half-seeded list.
        if (workflowSales > 0)
            server.database().transaction([workflowSales](SQLite::Database& db) { sandbox::seedWorkflowSales(db, workflowSales); });
        if (catalogue > 0) {
            const auto stored = server.database().row("SELECT COUNT(*) AS n FROM products WHERE business_id = 1");
            const int have = stored ? stored->value(QStringLiteral("n")).toInt() : 0;
            if (have < catalogue)
                sandbox::generateProductCatalogue(server.database(), 1, catalogue - have, {1, 2});
        }
        std::cout << "SANDBOX_PORT " << server.port() << std::endl;
        std::cerr << "[Sandbox] Serving " << server.baseUrl() << " from " << options.dataDir << std::endl;

        int received = 0;
        sigwait(&stopSignals, &received);
        std::cerr << "[Sandbox] Stopping (signal " << received << ")" << std::endl;
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "sandbox_server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
