#include "sandbox_server/sandbox_server.h"

#include "sandbox_server/resource.h"
#include "sandbox_server/sandbox_context.h"
#include "sandbox_server/sandbox_paths.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace sandbox {

namespace {

// What the fault switches decided for the request this thread is serving
// (see PendingFault).
thread_local bool tlMalformed = false;
thread_local bool tlDropped = false;
thread_local bool tlDropAfterRead = false;
thread_local int tlSlowAfterReadMs = 0;

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// Shuts down the accepted connections whose local port is `localPort` (and,
// when remotePort >= 0, whose peer port is `remotePort`). cpp-httplib does not
// hand the socket to a handler, so it is found among the process's descriptors;
// the descriptor itself stays open and is closed by cpp-httplib as usual.
void shutdownConnections(int localPort, int remotePort)
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &length) != 0
            || portOf(local) != localPort)
            continue;
        sockaddr_storage peer{};
        length = sizeof peer;
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue; // the listening socket
        if (remotePort >= 0 && portOf(peer) != remotePort)
            continue;
        ::shutdown(static_cast<int>(fd), SHUT_RDWR);
    }
    closedir(dir);
}

bool isControlPath(const std::string& path)
{
    return path.rfind("/__sandbox", 0) == 0;
}

void setBody(httplib::Response& res, std::string body)
{
    res.body = std::move(body);
    res.headers.erase("Content-Length");
    res.set_header("Content-Length", std::to_string(res.body.size()));
}


} // namespace

SandboxServer::SandboxServer(SandboxOptions options)
    : options_(std::move(options))
    , resources_(declaredResources())
{
}

SandboxServer::~SandboxServer()
{
    stop();
}

void SandboxServer::start()
{
    if (isRunning())
        throw std::runtime_error("The sandbox server is already running.");
    if (options_.dataDir.empty())
        throw std::runtime_error("The sandbox server needs a data folder.");
    if (options_.clientSecret.empty())
        throw std::runtime_error("The sandbox server needs a client secret.");
    if (options_.https() && (options_.certFile.empty() || options_.keyFile.empty()))
        throw std::runtime_error("HTTPS needs both a certificate file and a key file.");
    if (options_.accessTokenLifetimeSeconds <= 0 || options_.refreshTokenLifetimeSeconds <= 0)
        throw std::runtime_error("Token lifetimes must be positive.");

    // A client that goes away while an answer is written must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    if (!ctx_)
        ctx_ = std::make_unique<SandboxContext>(options_, options_.dataDir, resources_);
    ctx_->faults().resetInterrupt();

    if (options_.https())
        server_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    else
        server_ = std::make_unique<httplib::Server>();
    if (!server_->is_valid()) {
        server_.reset();
        throw std::runtime_error("The sandbox server cannot load its certificate or key.");
    }

    // An idle connection is kept well past the gaps between a test's requests.
    // Closing it after a second raced the client's next request on a busy
    // machine: the request went out on a connection the server had just
    // closed, and a POST, which the client never sends twice by itself, failed
    // with "connection errored". stop() shuts every open connection down, so a
    // long keep-alive does not slow it.
    server_->set_keep_alive_timeout(30);
    // Each kept-alive connection holds a worker while it waits; enough workers
    // that the clients of a test never queue behind idle connections.
    server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    server_->set_payload_max_length(32 * 1024 * 1024);
    // Answers go out as headers and body in two writes: without this, Nagle and
    // delayed acknowledgements add some 40 ms to every request.
    server_->set_tcp_nodelay(true);
    // SO_REUSEADDR only: cpp-httplib's default also sets SO_REUSEPORT, which would
    // let a second sandbox share a port that is already in use.
    server_->set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    installHandlers();

    if (options_.port == 0)
        port_ = server_->bind_to_any_port(options_.host);
    else
        port_ = server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    if (port_ <= 0) {
        server_.reset();
        port_ = -1;
        throw std::runtime_error("The sandbox server cannot listen on " + options_.host + ":"
                                 + std::to_string(options_.port) + ".");
    }
    ctx_->setBaseUrl(std::string(options_.https() ? "https" : "http") + "://" + options_.host + ":"
                     + std::to_string(port_));

    httplib::Server* server = server_.get();
    thread_ = std::thread([server] { server->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server_->is_running()) {
        stop();
        throw std::runtime_error("The sandbox server did not start.");
    }
}

void SandboxServer::stop()
{
    if (!server_)
        return;
    if (ctx_)
        ctx_->faults().interrupt();
    server_->stop();
    if (port_ > 0)
        shutdownConnections(port_, -1);
    if (thread_.joinable())
        thread_.join();
    server_.reset();
}

bool SandboxServer::isRunning() const
{
    return server_ && server_->is_running();
}

std::string SandboxServer::baseUrl() const
{
    return ctx_ ? ctx_->baseUrl() : std::string();
}

void SandboxServer::addFault(FaultRule rule)
{
    faults().add(std::move(rule));
}

void SandboxServer::clearFaults()
{
    faults().clear();
}

FaultSwitches& SandboxServer::faults()
{
    if (!ctx_)
        throw std::logic_error("start the sandbox server first");
    return ctx_->faults();
}

void SandboxServer::expireAllTokens()
{
    if (!ctx_)
        throw std::logic_error("start the sandbox server first");
    ctx_->tokens().expireAllAccessTokens(ctx_->now());
}

void SandboxServer::advanceClock(std::int64_t seconds)
{
    if (!ctx_)
        throw std::logic_error("start the sandbox server first");
    ctx_->advanceClock(seconds);
}

ServerStats& SandboxServer::stats()
{
    if (!ctx_)
        throw std::logic_error("start the sandbox server first");
    return ctx_->stats();
}

SandboxDatabase& SandboxServer::database()
{
    if (!ctx_)
        throw std::logic_error("start the sandbox server first");
    return ctx_->db();
}

void SandboxServer::installHandlers()
{
    SandboxContext* ctx = ctx_.get();

    server_->set_pre_routing_handler([ctx](const httplib::Request& req, httplib::Response& res) {
        tlMalformed = false;
        tlDropped = false;
        tlDropAfterRead = false;
        tlSlowAfterReadMs = 0;
        setAnswerRewriteOnThisThread({});
        pendingFault() = PendingFault{};
        setPageIgnoredOnThisThread(false);
        if (isControlPath(req.path))
            return httplib::Server::HandlerResponse::Unhandled;

        const FaultDecision decision = ctx->faults().take(req.path, apiRelativePath(req.path), req.method);
        if (decision.delayMs > 0)
            ctx->faults().sleep(decision.delayMs);
        tlMalformed = decision.malformed;
        setPageIgnoredOnThisThread(decision.ignorePage);
        setAnswerRewriteOnThisThread({decision.samePage, decision.mistyped});
        if (!decision.terminal)
            return httplib::Server::HandlerResponse::Unhandled;

        if (decision.terminal->kind == FaultRule::Kind::SlowAfterRead) {
            // Served by its route as usual; the answer waits after routing.
            tlSlowAfterReadMs = decision.terminal->delayMs;
            return httplib::Server::HandlerResponse::Unhandled;
        }
        if (decision.terminal->kind == FaultRule::Kind::DropAfterRead) {
            // Served by its route as usual; the connection is cut after routing.
            tlDropAfterRead = true;
            return httplib::Server::HandlerResponse::Unhandled;
        }
        if (decision.terminal->kind != FaultRule::Kind::Drop) {
            // Answered once the body is read: in the route, or after routing for a
            // path without route.
            pendingFault().rule = decision.terminal;
            return httplib::Server::HandlerResponse::Unhandled;
        }
        // Gone before the body is read and before any answer byte.
        tlDropped = true;
        ctx->stats().recordRequest(RequestRecord{req.method, req.path, {}, 0, req.get_header_value("Authorization"),
                                                 req.get_header_value("X-Request-Time"),
                                                 req.get_header_value("X-Signature"),
                                                 req.get_header_value("Content-Type"), {}});
        shutdownConnections(req.local_port, req.remote_port);
        res.status = 500;
        return httplib::Server::HandlerResponse::Handled;
    });

    // Unknown paths and bodiless failures answer JSON, as the business server does.
    server_->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        sendMessage(res, res.status, res.status == 404 ? "Not Found" : "Error " + std::to_string(res.status));
        return httplib::Server::HandlerResponse::Handled;
    }));

    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendMessage(res, 500, "Server Error");
    });

    server_->set_post_routing_handler([ctx](const httplib::Request& req, httplib::Response& res) {
        if (isControlPath(req.path) || tlDropped)
            return;
        if (tlDropAfterRead) {
            ctx->stats().recordRequest(RequestRecord{req.method, req.path, {}, 0, req.get_header_value("Authorization"),
                                                     req.get_header_value("X-Request-Time"),
                                                     req.get_header_value("X-Signature"),
                                                     req.get_header_value("Content-Type"), req.body});
            shutdownConnections(req.local_port, req.remote_port);
            return;
        }
        if (tlSlowAfterReadMs > 0)
            ctx->faults().sleep(tlSlowAfterReadMs);
        PendingFault& fault = pendingFault();
        if (fault.rule && !fault.applied) {
            fault.applied = true;
            answerFault(*fault.rule, res);
            setBody(res, res.body);
        }
        if (tlMalformed && req.method != "HEAD") {
            // Half of the real answer: JSON that ends in the middle.
            std::string body = res.body;
            body = body.size() >= 4 ? body.substr(0, body.size() / 2) : std::string("{\"data\": [");
            setBody(res, std::move(body));
        }
        const std::string query = req.target.find('?') != std::string::npos
                                      ? req.target.substr(req.target.find('?') + 1)
                                      : std::string();
        ctx->stats().recordRequest(RequestRecord{req.method, req.path, query, res.status,
                                                 req.get_header_value("Authorization"),
                                                 req.get_header_value("X-Request-Time"),
                                                 req.get_header_value("X-Signature"),
                                                 req.get_header_value("Content-Type"), req.body});
    });

    for (const Resource& resource : resources_) {
        for (const Resource::StartWork& work : resource.startWork())
            work(*ctx);
    }
    Routes routes(*server_, *ctx);
    for (const Resource& resource : resources_) {
        for (const Resource::Route& route : resource.routes())
            routes.add(route.method, route.fullPattern(), route.access, route.handler);
    }
}

} // namespace sandbox
