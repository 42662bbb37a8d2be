#pragma once

#include "sandbox_server/fault_switches.h"
#include "sandbox_server/sandbox_options.h"
#include "sandbox_server/sandbox_database.h"
#include "sandbox_server/server_stats.h"
#include "sandbox_server/token_store.h"

#include <QJsonObject>
#include <QJsonValue>

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sandbox {

class Resource;
struct SandboxOptions;


// The signed-in user of an API call.
struct ApiUser
{
    long long id = 0;
    long long businessId = 0;
    QJsonObject row; // the users row
};

// A failure a handler raises; the server answers it as JSON.
class HttpError : public std::runtime_error
{
public:
    HttpError(int status, const std::string& message, QJsonObject extra = {});

    // 422 with Laravel's {"message", "errors": {field: [message]}} shape.
    static HttpError validation(const std::string& field, const std::string& message);

    int status() const { return status_; }
    QJsonObject body() const;

private:
    int status_;
    QJsonObject extra_;
};

// What every resource family shares: the options, the database, the counters,
// the fault switches, the tokens and the clock.
class SandboxContext
{
public:
    // Opens the store in `dataDir` with the resources' tables and rows.
    SandboxContext(const SandboxOptions& options, const std::string& dataDir, const std::vector<Resource>& resources);

    const SandboxOptions& options() const { return options_; }
    SandboxDatabase& db() { return db_; }
    ServerStats& stats() { return stats_; }
    FaultSwitches& faults() { return faults_; }
    TokenStore& tokens() { return tokens_; }

    // Seconds since the epoch on the sandbox's clock, which tests may move
    // forward to let tokens run out; the signature window uses the real clock.
    std::int64_t now() const;
    static std::int64_t realNow();
    void advanceClock(std::int64_t seconds) { clockOffset_ += seconds; }

    std::string baseUrl() const;
    void setBaseUrl(std::string url);

    // Sessions of the password-reset web form: session id -> form token.
    std::string newFormSession(std::string& formToken);
    bool checkFormSession(const std::string& sessionId, const std::string& formToken);

private:
    const SandboxOptions& options_;
    SandboxDatabase db_;
    ServerStats stats_;
    FaultSwitches faults_;
    TokenStore tokens_;
    std::atomic<std::int64_t> clockOffset_{0};
    mutable std::mutex mutex_;
    std::string baseUrl_;
    std::map<std::string, std::string> formSessions_;
};

// One API call, handed to a route handler.
struct Call
{
    const httplib::Request& req;
    httplib::Response& res;
    SandboxContext& ctx;
    std::optional<ApiUser> user;

    // The signed-in user; a User route always has one.
    const ApiUser& me() const;

    // The body as a JSON object (an empty body is an empty object); other JSON
    // or malformed text is a 400.
    QJsonObject jsonBody() const;
    // The request's fields whatever the body's form, as the business server takes
    // them: a JSON object, an "application/x-www-form-urlencoded" form, or the
    // text fields of a multipart form (files are left to req.files). Malformed
    // JSON is a 400.
    QJsonObject input() const;
    // A form field ("application/x-www-form-urlencoded") or query parameter.
    std::optional<std::string> param(const std::string& name) const;
    // An integer query parameter; absent gives `fallback`, a non-number is a 422.
    long long intParam(const std::string& name, long long fallback) const;
    // The regex group `index` of the route's pattern.
    std::string pathArg(int index) const;
    long long pathId(int index) const;

    void json(int status, const QJsonValue& body) const;
    void requirePermission(const std::string& permission) const;
};

using RouteHandler = std::function<void(Call&)>;

// How a route is guarded.
enum class Access {
    Public, // no checks: OAuth, probes, password-reset pages, the sandbox controls
    Signed, // "X-Signature" only
    User,   // "X-Signature" and a valid bearer token
};

// Installs routes on the server: a request is checked as its route's Access
// says (signature, token, user) and handed to the route's handler as a Call;
// an HttpError it throws is answered as JSON.
class Routes
{
public:
    Routes(httplib::Server& server, SandboxContext& ctx) : server_(server), ctx_(ctx) {}

    // `method` is "GET", "POST", "PUT", "PATCH" or "DELETE"; `fullPattern` is
    // matched against the whole request path.
    void add(const std::string& method, const std::string& fullPattern, Access access, RouteHandler handler);

private:
    httplib::Server::Handler wrap(Access access, RouteHandler handler);

    httplib::Server& server_;
    SandboxContext& ctx_;
};

// The answer-replacing fault chosen for the request this thread serves (cpp-httplib
// serves a request on one thread from routing to the last byte). It is answered
// after the request body has been read, so a kept-alive connection stays in step,
// and before the route's handler runs, so the failed request changes nothing.
struct PendingFault
{
    std::optional<FaultRule> rule;
    bool applied = false;
};
PendingFault& pendingFault();
// Answers `res` as the fault says (Status, RateLimit or Unauthorized).
void answerFault(const FaultRule& rule, httplib::Response& res);

// JSON helpers shared by the resource families.
std::string toJsonText(const QJsonValue& value);
void sendJson(httplib::Response& res, int status, const QJsonValue& body);
void sendMessage(httplib::Response& res, int status, const std::string& message);

// The snake_case key of a row column turned into camelCase ("business_id" ->
// "businessId", "custom_field1" stays "customField1").
QString camelKey(const QString& snake);
QJsonObject camelKeys(const QJsonObject& row);
// Columns holding 0/1 turned into JSON booleans.
void toBools(QJsonObject& object, std::initializer_list<const char*> keys);
// A column holding JSON text replaced by the decoded value (null when it does
// not decode).
void decodeJsonColumn(QJsonObject& object, const char* key);

// {"data": [...], "links": {...}, "meta": {...}} for one page of `items`; page
// counts from 1.
QJsonObject paginated(const QJsonArray& items, int page, int perPage, int total,
                      const std::string& url);

} // namespace sandbox
