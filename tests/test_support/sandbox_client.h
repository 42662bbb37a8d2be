/*
 * Turns raw HTTP exchanges into plain Answer values, so a test can check refusals and dropped
 * connections as easily as successes. login() keeps the tokens of a password grant, and api()
 * signs a request, adds the kept access token and hands it to send(). tokenRequest() and send()
 * add neither signature nor token of their own. All calls share one httplib client.
 */
#pragma once
// Talks to a sandbox server over plain HTTP as the desktop client does, but
// below the client's own pipeline: signed API requests with a bearer token,
// form posts to "/oauth/token". For tests of the server itself.

#include "sandbox_server/request_signature.h"
#include "test_support/sandbox_test_secret.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <string>

namespace sandbox::testing {

// An error status such as 401 still counts as received; only a missing answer leaves status 0 and
// the body empty.
struct Answer
{
    bool received = false; // false: no HTTP answer at all (refused, dropped, ...)
    int status = 0;
    std::string body;
    httplib::Headers headers;

    // The body as JSON; undefined when it is not a JSON object or list.
    QJsonValue json() const
    {
        // An empty or malformed body gives a null document, so neither test below holds and the
        // result is Undefined.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body));
        return doc.isObject() ? QJsonValue(doc.object())
               : doc.isArray() ? QJsonValue(doc.array())
                               : QJsonValue(QJsonValue::Undefined);
    }
    // A list or an undefined body becomes an empty object here, so data() is then Undefined
    // instead of failing. Read a top-level list through json().
    QJsonObject object() const { return json().toObject(); }
    QJsonValue data() const { return object().value(QStringLiteral("data")); }
    std::string header(const char* name) const
    {
        // A missing header and an empty one both come back as "". Of a repeated header only one
        // value is returned.
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

inline Answer toAnswer(const httplib::Result& result)
{
    Answer answer;
    // A result without a response must not be dereferenced; the defaults already say that nothing
    // was received.
    if (!result)
        return answer;
    answer.received = true;
    answer.status = result->status;
    answer.body = result->body;
    answer.headers = result->headers;
    return answer;
}

class SandboxClient
{
public:
    explicit SandboxClient(const std::string& baseUrl, std::string secret = kRawSecret,
                           std::string clientId = kRawClientId)
        : http_(baseUrl)
        , clientId_(std::move(clientId))
        , secret_(std::move(secret))
    {
        // Seconds and microseconds: a call gives up after 5 s without a connection, or 10 s
        // waiting to read.
        http_.set_connection_timeout(5, 0);
        http_.set_read_timeout(10, 0);
        http_.set_keep_alive(true);
        http_.set_tcp_nodelay(true);
    }

    httplib::Client& http() { return http_; }
    // An empty token makes api() leave out the Authorization header.
    void setToken(std::string token) { token_ = std::move(token); }
    const std::string& token() const { return token_; }

    Answer tokenRequest(const httplib::Params& form)
    {
        return toAnswer(http_.Post("/oauth/token", form));
    }

    // A password grant; stores the access token for later API calls.
    Answer login(const std::string& username, const std::string& password)
    {
        Answer answer = tokenRequest({{"grant_type", "password"}, {"client_id", clientId_},
                                      {"client_secret", secret_}, {"username", username},
                                      {"password", password}, {"scope", "*"}});
        // A refused login keeps the earlier tokens, so later api() calls still go out as the
        // previous user.
        if (answer.status == 200) {
            token_ = answer.object().value(QStringLiteral("access_token")).toString().toStdString();
            refreshToken_ = answer.object().value(QStringLiteral("refresh_token")).toString().toStdString();
        }
        return answer;
    }

    // Stores nothing: to use the new access token, pass it to setToken(). refreshToken() keeps
    // returning the one from the last login().
    Answer refresh(const std::string& refreshToken)
    {
        return tokenRequest({{"grant_type", "refresh_token"}, {"refresh_token", refreshToken},
                             {"client_id", clientId_}, {"client_secret", secret_}, {"scope", "*"}});
    }
    const std::string& refreshToken() const { return refreshToken_; }

    // `path` is API-relative ("/business-details?x=1"); it is signed without its query.
    Answer api(const std::string& method, const std::string& path, const std::string& body = {},
               const std::string& contentType = "application/json")
    {
        // For "/business-details?x=1" the '?' is at 17, so the 17 characters before it are signed.
        // Without a '?' the whole path is.
        const std::string bare = path.substr(0, path.find('?'));
        // One string serves both the header and the signature; two clock readings could differ by
        // a second and no longer match.
        const std::string time = std::to_string(std::time(nullptr));
        // True when the type starts with "multipart/"; such a body is signed as if it were empty.
        const bool multipart = contentType.rfind("multipart/", 0) == 0;
        httplib::Headers headers{{"Accept", "application/json"}, {"X-Request-Time", time},
                                 {"X-Signature", requestSignature(secret_, method, bare, multipart ? std::string() : body, time)}};
        if (!token_.empty())
            headers.emplace("Authorization", "Bearer " + token_);
        // The prefix is added only after signing, so the signature covers the API-relative path.
        return send(method, "/desktopapi/api" + path, headers, body, contentType);
    }

    // Sends exactly the path and headers given, which lets a test leave out or alter a signature.
    // GET and HEAD ignore the body and content type.
    Answer send(const std::string& method, const std::string& fullPath, const httplib::Headers& headers,
                const std::string& body = {}, const std::string& contentType = "application/json")
    {
        if (method == "GET")
            return toAnswer(http_.Get(fullPath.c_str(), headers));
        if (method == "HEAD")
            return toAnswer(http_.Head(fullPath.c_str(), headers));
        if (method == "POST")
            return toAnswer(http_.Post(fullPath.c_str(), headers, body, contentType.c_str()));
        if (method == "PUT")
            return toAnswer(http_.Put(fullPath.c_str(), headers, body, contentType.c_str()));
        if (method == "DELETE")
            return toAnswer(http_.Delete(fullPath.c_str(), headers, body, contentType.c_str()));
        // Method names are case-sensitive, so "get" ends here: the test is marked failed but runs
        // on, with an Answer that was not received.
        ADD_FAILURE() << "unsupported method " << method;
        return {};
    }

private:
    httplib::Client http_;
    std::string clientId_;
    std::string secret_;
    std::string token_;
    std::string refreshToken_;
};

} // namespace sandbox::testing
