#pragma once

#include <QJsonObject>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sandbox {

// One request as the sandbox saw it, for tests that check what the client sent.
struct RequestRecord
{
    std::string method;
    std::string path;          // as received, without the query
    std::string query;         // the raw query text, without "?"
    int status = 0;            // the status answered; 0 when the connection was dropped
    std::string authorization; // the "Authorization" header as sent
    std::string requestTime;   // "X-Request-Time"
    std::string signature;     // "X-Signature"
    std::string contentType;
    std::string body;          // empty for "/oauth/" and "/password/" requests
};

// Counters of what the sandbox served, read by tests through C++ or
// GET "/__sandbox/stats".
class ServerStats
{
public:
    void recordRequest(RequestRecord record);
    void countTokenGrant(const std::string& grantType);
    void countPasswordResetMail();
    void reset();

    // Requests whose path equals `path`, either the full one or the API-relative one
    // ("/business-details" counts "/desktopapi/api/business-details"); an empty
    // method counts every method.
    int requestCount(const std::string& path, const std::string& method = {}) const;
    int totalRequests() const;
    int tokenRenewals() const;   // refresh-token grants answered with new tokens
    int passwordGrants() const;  // password grants answered with tokens
    int passwordResetMails() const;
    std::vector<RequestRecord> requests() const;

    QJsonObject toJson() const;

private:
    mutable std::mutex mutex_;
    std::vector<RequestRecord> requests_;
    int tokenRenewals_ = 0;
    int passwordGrants_ = 0;
    int passwordResetMails_ = 0;
};

} // namespace sandbox
