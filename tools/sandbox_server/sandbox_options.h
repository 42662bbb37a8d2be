#pragma once

#include <string>

namespace sandbox {

// How a SandboxServer runs.
struct SandboxOptions
{
    // Folder of the sandbox's own SQLite file; made and seeded when missing. Required.
    std::string dataDir;
    // Loopback only: the sandbox is a test double and never listens beyond this machine.
    std::string host = "127.0.0.1";
    // 0 picks a free port.
    int port = 0;

    // The OAuth client the desktop client is configured with. The secret is also
    // the key of the request signature; it is a start-up parameter, never built in.
    std::string clientId = "1";
    std::string clientSecret;

    int accessTokenLifetimeSeconds = 3600;
    int refreshTokenLifetimeSeconds = 30 * 24 * 3600;
    // How far "X-Request-Time" may be from the server's clock; 0 accepts any time.
    int signatureMaxSkewSeconds = 300;

    // Both set: serve HTTPS with this PEM certificate (chain) and private key.
    std::string certFile;
    std::string keyFile;

    bool https() const { return !certFile.empty() || !keyFile.empty(); }
};

} // namespace sandbox
